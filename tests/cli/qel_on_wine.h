// The real qel.exe under Wine, started as a script would start it: one run with its standard streams in files
// and its exit code read back, and the fixture the suites of this room share (a data folder of the test's own
// that the child finds through the account's shell folders, both per-user tweaks at their defaults).
#pragma once

#include <windows.h>

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>

#include "base/wide_text.h"
#include "child/wine_path.h"
#include "engine/apply.h"
#include "engine/detect.h"
#include "engine/system_access.h"
#include "store/history_log.h"
#include "store/scoped_data_folder.h"
#include "wait_until.h"

namespace qelwine {

using nlohmann::json;
using namespace std::chrono_literals;

// qel.exe as a Windows path. CTest gives its Unix path, which Wine maps under drive Z:.
inline std::wstring qelPath() {
    return toWide(winePathFromEnvironment("QEL_CLI"));
}

struct QelRun {
    int exit = -1;
    std::string out;
    std::string err;
    json document() const { return json::parse(out); }  // throws, and so fails the test, on a bad document
};

// Where a run's standard error goes: a file per run name, so runs side by side keep theirs apart.
inline std::filesystem::path errorsFile(const ScopedDataFolder& data, const std::string& name) {
    return data.folder().parent_path() / (name + "-stderr.txt");
}

inline std::string readText(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// One run of qel.exe with a command line in UTF-16, as a script's would arrive; `arguments` may end with a
// redirection of standard input (< "FILE"). qel is started directly, with its standard output and error each
// going to a file of its own. Under load Wine fails about one process start in ten thousand with
// ERROR_INTERNAL_ERROR before the child runs at all (most likely why a shell in between once reported exit 0
// with nothing printed); such a start is tried once more, as the program's own runner does.
inline QelRun qel(const std::wstring& arguments, const ScopedDataFolder& data, const std::string& name = "") {
    // Names of their own for every run: Wine may still be closing the last run's handles on its files.
    static std::atomic<int> runs{0};
    const std::string base = name.empty() ? "qel-" + std::to_string(++runs) : name;
    const std::filesystem::path errors = errorsFile(data, base);
    const std::filesystem::path output = data.folder().parent_path() / (base + "-stdout.txt");
    std::wstring line = L"\"" + qelPath() + L"\" " + arguments;
    std::wstring input = L"NUL";
    const size_t redirect = line.find(L" < \"");
    if (redirect != std::wstring::npos && line.back() == L'"') {
        input = line.substr(redirect + 4, line.size() - redirect - 5);
        line.erase(redirect);
    }
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    const auto open = [&](const std::wstring& path, DWORD access, DWORD disposition) {
        return CreateFileW(path.c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit, disposition,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
    };
    const HANDLE in = open(input, GENERIC_READ, OPEN_EXISTING);
    const HANDLE out = open(output.wstring(), GENERIC_WRITE, CREATE_ALWAYS);
    const HANDLE err = open(errors.wstring(), GENERIC_WRITE, CREATE_ALWAYS);
    QelRun run;
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = in;
    startup.hStdOutput = out;
    startup.hStdError = err;
    PROCESS_INFORMATION process{};
    const auto start = [&] {
        for (int attempt = 0; attempt < 2; ++attempt) {
            std::wstring copy = line;  // CreateProcessW may write into the command line
            if (CreateProcessW(qelPath().c_str(), copy.data(), nullptr, nullptr, TRUE, CREATE_NO_WINDOW, nullptr,
                               nullptr, &startup, &process)) {
                return true;
            }
            if (GetLastError() != ERROR_INTERNAL_ERROR) {
                return false;
            }
        }
        return false;
    };
    if (in != INVALID_HANDLE_VALUE && out != INVALID_HANDLE_VALUE && err != INVALID_HANDLE_VALUE && start()) {
        if (WaitForSingleObject(process.hProcess, 3 * 60 * 1000) == WAIT_OBJECT_0) {
            DWORD code = 0;
            GetExitCodeProcess(process.hProcess, &code);
            run.exit = static_cast<int>(code);
        } else {
            TerminateProcess(process.hProcess, 1);
        }
        CloseHandle(process.hThread);
        CloseHandle(process.hProcess);
    }
    for (const HANDLE handle : {in, out, err}) {
        if (handle != INVALID_HANDLE_VALUE) {
            CloseHandle(handle);
        }
    }
    run.out = readText(output);
    run.err = readText(errors);
    std::error_code ignored;
    std::filesystem::remove(output, ignored);
    std::filesystem::remove(errors, ignored);
    return run;
}

// Until the condition holds, looked at every 20 ms; false, and the test failed, when a generous deadline
// passes first.
inline bool eventually(const char* what, const std::function<bool()>& condition) {
    return waitUntil(what, condition, std::chrono::minutes(2), std::chrono::milliseconds(20));
}

inline std::optional<DWORD> liveDword(const Tweak& t) {
    uint32_t value = 0;
    if (!regReadDword(t.hive, toWide(t.keyPath), toWide(t.regValue), value)) {
        return std::nullopt;
    }
    return value;
}

// The value a tweak's revert leaves: its default, or nothing for a deletion marker. A REG_SZ default may be
// a placeholder for a path the revert command builds from the environment (OneDrive's Run entry): there the
// value must be back, and no longer the applied one.
inline bool atDefault(const Tweak& t) {
    if (t.kind == TweakKind::Service) {
        return serviceQueryStartType(toWide(t.serviceName)) == parseStartType(t.defaultData);
    }
    const std::wstring key = toWide(t.keyPath);
    const std::wstring name = toWide(t.regValue);
    uint32_t dword = 0;
    std::wstring text;
    if (isDeleteMarker(t.defaultData)) {
        return !regReadDword(t.hive, key, name, dword) && !regReadString(t.hive, key, name, text);
    }
    if (t.valueType == ValueType::Dword) {
        return regReadDword(t.hive, key, name, dword) && dword == parseDwordData(t.defaultData);
    }
    return regReadString(t.hive, key, name, text) && detectState(t) == TweakState::NotApplied;
}

inline std::vector<std::string> historyIds() {
    std::vector<std::string> lines;
    for (const HistoryEntry& e : readHistory(400)) {
        lines.insert(lines.begin(), e.action + " " + e.id);
    }
    return lines;
}

class QelOnWine : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(qelPath().empty()) << "QEL_CLI is not set";
        catalog.load();
        // Both per-user tweaks start from their defaults, whatever an earlier suite left in the prefix.
        for (const char* id : kUserIds) {
            ASSERT_TRUE(writeRegistryData(tweak(id), tweak(id).defaultData)) << id;
        }
    }

    const Tweak& tweak(const char* id) const {
        const int i = catalog.indexOf(id);
        EXPECT_GE(i, 0) << id;
        return catalog.tweaks[static_cast<size_t>(i < 0 ? 0 : i)];
    }
    void expectUserTweaksUntouched() const {
        for (const char* id : kUserIds) {
            EXPECT_EQ(liveDword(tweak(id)), std::nullopt) << id;
        }
        EXPECT_FALSE(data.exists("history.log"));
    }

    static constexpr const char* kUserIds[] = {"tailored_experiences", "feedback_notifications"};
    ScopedDataFolder data;
    TweakCatalog catalog;
};

}  // namespace qelwine
