// Points LOCALAPPDATA at a fresh temporary folder for the life of one test, so that no test touches a real
// data file and test programs running side by side never share one. Portable: the same tests run against
// the host file system (native build) and the real Windows file API (under Wine).
#pragma once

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
    }
    ~ScopedDataFolder() {
        set(previous_.value_or(L""));
        std::error_code ignored;
        std::filesystem::remove_all(base_, ignored);
    }
    ScopedDataFolder(const ScopedDataFolder&) = delete;
    ScopedDataFolder& operator=(const ScopedDataFolder&) = delete;

    // The folder the program derives from LOCALAPPDATA; created by the first dataFolder() call.
    std::filesystem::path folder() const { return base_ / "QelRuzideruz"; }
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

private:
    static std::optional<std::wstring> get() {
#ifdef _WIN32
        const wchar_t* value = _wgetenv(L"LOCALAPPDATA");
        return value ? std::optional<std::wstring>(value) : std::nullopt;
#else
        const char* value = std::getenv("LOCALAPPDATA");
        return value ? std::optional<std::wstring>(std::filesystem::path(value).wstring()) : std::nullopt;
#endif
    }
    // The empty text removes the variable.
    static void set(const std::wstring& value) {
#ifdef _WIN32
        _wputenv((L"LOCALAPPDATA=" + value).c_str());
#else
        if (value.empty()) {
            unsetenv("LOCALAPPDATA");
        } else {
            setenv("LOCALAPPDATA", std::filesystem::path(value).string().c_str(), 1);
        }
#endif
    }

    std::filesystem::path base_;
    std::optional<std::wstring> previous_;
};
