// Points the local application-data folder at a fresh temporary folder for the life of one test, so that no
// test touches a real data file and test programs running side by side never share one. Portable: the same
// tests run against the host file system (native build) and the real Windows file API (under Wine).
//
// The program takes the folder from the account's profile (its local application-data folder below it). Under
// Wine the profile is the machine's folder of profiles (the value ProfilesDirectory of the profile list, which
// only an administrator may change) followed by the user's name, so that is where it is moved, for this
// process and every child it starts; the tests of the prefix run one program at a time. On the native build
// the stand-in for the profile reads the variable LOCALAPPDATA.
#pragma once

#ifdef _WIN32
#include <windows.h>
// After windows.h, which it needs.
#include <userenv.h>
#endif

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

class ScopedDataFolder {
public:
    ScopedDataFolder() {
        std::random_device random;
        const auto tick = std::chrono::steady_clock::now().time_since_epoch().count();
        base_ = std::filesystem::temp_directory_path() /
                ("qel-store-" + std::to_string(random()) + "-" + std::to_string(tick % 1000000));
        std::filesystem::create_directories(base_);
        previous_ = get();
        set(base_.wstring());
        localBase_ = localAppData();
        std::filesystem::create_directories(localBase_);
    }
    ~ScopedDataFolder() {
        set(previous_.value_or(L""));
        std::error_code ignored;
        std::filesystem::remove_all(base_, ignored);
    }
    ScopedDataFolder(const ScopedDataFolder&) = delete;
    ScopedDataFolder& operator=(const ScopedDataFolder&) = delete;

    // The data folder the program derives from it; created by the first dataFolder() call.
    std::filesystem::path folder() const { return localBase_ / "QelRuzideruz"; }
    std::filesystem::path file(const char* name) const { return folder() / name; }

    void write(const char* name, const std::string& bytes) const {
        std::filesystem::create_directories(folder());
        std::ofstream out(file(name), std::ios::binary | std::ios::trunc);
        out << bytes;
    }
    std::string read(const char* name) const {
        std::ifstream in(file(name), std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }
    bool exists(const char* name) const { return std::filesystem::exists(file(name)); }
    // A file of `size` bytes that ends in `tail`, the rest a hole: gigabytes that take no disk, to show that no
    // reader takes a damaged file whole.
    void writeSparse(const char* name, uintmax_t size, const std::string& tail = {}) const {
        write(name, "");
        std::filesystem::resize_file(file(name), size - tail.size());
        std::ofstream out(file(name), std::ios::binary | std::ios::app);
        out << tail;
    }
    uintmax_t size(const char* name) const { return std::filesystem::file_size(file(name)); }
    // A file where the data folder would be: the program finds no folder to use and runs without one.
    void blockFolder() const { std::ofstream(folder(), std::ios::binary) << "not a folder"; }
    // The user has dismissed this release's what's-new overlay, so a start goes straight to the pages.
    void markWhatsNewSeen() const { write("changelog-v1_1.flag", "v1.0-beta"); }
    // The names in the data folder, sorted: shows stray temporary files.
    std::string listing() const {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(folder())) {
            names.push_back(entry.path().filename().string());
        }
        std::sort(names.begin(), names.end());
        std::string out;
        for (const std::string& n : names) {
            out += n + ";";
        }
        return out;
    }

    // The local application-data folder below the profile as the program finds it.
    std::filesystem::path localAppData() const {
#ifdef _WIN32
        HANDLE token = nullptr;
        wchar_t profile[MAX_PATH] = {};
        DWORD units = MAX_PATH;
        const bool found = OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token) &&
                           GetUserProfileDirectoryW(token, profile, &units);
        if (token != nullptr) {
            CloseHandle(token);
        }
        if (!found) {
            ADD_FAILURE() << "no profile folder";
        }
        return std::filesystem::path(profile) / "AppData" / "Local";
#else
        return base_;
#endif
    }

    // The folder of profiles (Wine) or the local application-data folder (native) the program is given, and
    // one it is given for the test's length.
    static std::optional<std::wstring> get() {
#ifdef _WIN32
        std::wstring value(32768, L'\0');
        DWORD bytes = static_cast<DWORD>(value.size() * sizeof(wchar_t));
        if (RegGetValueW(HKEY_LOCAL_MACHINE, kProfileList, kProfilesDirectory,
                         RRF_RT_REG_SZ | RRF_RT_REG_EXPAND_SZ | RRF_NOEXPAND, nullptr, value.data(),
                         &bytes) != ERROR_SUCCESS) {
            return std::nullopt;
        }
        value.resize(bytes / sizeof(wchar_t) - 1);
        return value;
#else
        const char* value = std::getenv("LOCALAPPDATA");
        return value ? std::optional<std::wstring>(std::filesystem::path(value).wstring()) : std::nullopt;
#endif
    }
    // The empty text removes the value.
    static void set(const std::wstring& value) {
#ifdef _WIN32
        HKEY key = nullptr;
        if (RegCreateKeyExW(HKEY_LOCAL_MACHINE, kProfileList, 0, nullptr, 0, KEY_SET_VALUE, nullptr, &key, nullptr) !=
            ERROR_SUCCESS) {
            ADD_FAILURE() << "cannot open the profile list";
            return;
        }
        if (value.empty()) {
            RegDeleteValueW(key, kProfilesDirectory);
        } else {
            RegSetValueExW(key, kProfilesDirectory, 0, REG_EXPAND_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                           static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t)));
        }
        RegCloseKey(key);
#else
        if (value.empty()) {
            unsetenv("LOCALAPPDATA");
        } else {
            setenv("LOCALAPPDATA", std::filesystem::path(value).string().c_str(), 1);
        }
#endif
    }

#ifdef _WIN32
    static constexpr wchar_t kProfileList[] = L"Software\\Microsoft\\Windows NT\\CurrentVersion\\ProfileList";
    static constexpr wchar_t kProfilesDirectory[] = L"ProfilesDirectory";
#endif

    std::filesystem::path base_;
    std::filesystem::path localBase_;
    std::optional<std::wstring> previous_;
};
