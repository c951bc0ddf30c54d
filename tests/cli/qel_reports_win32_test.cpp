// What a manager collects from the real qel.exe under Wine: the head's computer and account, the event texts
// compiled into qel.exe and the source its first elevated run registers, per-setting readings and the dry
// run's lines, the installer exit codes, argument errors as documents, a revert that fails closed, and a
// service this machine lacks. (Wine's event log itself is a stub: tests/e2e/event_log_e2e.sh reads the calls
// from Wine's trace.)
#include <windows.h>

#include <gtest/gtest.h>

#include "base/process_user_win32.h"
#include "cli/json_contract.h"
#include "cli/qel_on_wine.h"
#include "cli/run_event.h"
#include "engine/batch_lock.h"

namespace {

using namespace qelwine;

std::string computerNameOf(COMPUTER_NAME_FORMAT format) {
    wchar_t name[256] = {};
    DWORD size = 256;
    return GetComputerNameExW(format, name, &size) ? toUtf8(std::wstring(name, size)) : std::string();
}

constexpr wchar_t kEventSourceKey[] = L"SYSTEM\\CurrentControlSet\\Services\\EventLog\\Application\\QelRuzideruz";

std::wstring registeredMessageFile() {
    wchar_t path[1024] = {};
    DWORD size = sizeof path - sizeof(wchar_t);
    if (RegGetValueW(HKEY_LOCAL_MACHINE, kEventSourceKey, L"EventMessageFile",
                     RRF_RT_REG_SZ | RRF_RT_REG_EXPAND_SZ | RRF_NOEXPAND, nullptr, path, &size) != ERROR_SUCCESS) {
        return {};
    }
    return path;
}

}  // namespace

// The head of a document from the real qel.exe names this computer and the account the test runs as (the
// child runs as the same), and Wine's process is elevated.
TEST_F(QelOnWine, EveryDocumentNamesThisComputerAndAccount) {
    const QelRun run = qel(L"list --category Startup --json", data);
    ASSERT_EQ(run.exit, 0) << run.err;
    const json document = run.document();
    EXPECT_EQ(document.at("computer").at("netbiosName"), computerNameOf(ComputerNameNetBIOS));
    EXPECT_EQ(document.at("computer").at("dnsName"), computerNameOf(ComputerNameDnsFullyQualified));
    std::vector<BYTE> sid = processUserSid();
    ASSERT_FALSE(sid.empty());
    EXPECT_EQ(document.at("account").at("sid"), toUtf8(sidText(sid.data())));
    const std::string account = document.at("account").at("name");
    EXPECT_NE(account.find('\\'), std::string::npos) << account;
    EXPECT_EQ(document.at("elevated"), true);
    EXPECT_EQ(contract::problems(document, "list"), std::vector<std::string>{});
}

// Event Viewer reads each event's text from qel.exe's message table: every id has one, with its inserts.
TEST_F(QelOnWine, EveryEventIdHasItsTextInQelExe) {
    const HMODULE module =
        LoadLibraryExW(qelPath().c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
    ASSERT_NE(module, nullptr) << GetLastError();
    const DWORD_PTR inserts[] = {reinterpret_cast<DWORD_PTR>(L"Applied 1 of 1, 0 skipped (already applied)."),
                                 reinterpret_cast<DWORD_PTR>(L"tailored_experiences"),
                                 reinterpret_cast<DWORD_PTR>(L"LAB\\pupil (S-1-5-21-1), elevated"),
                                 reinterpret_cast<DWORD_PTR>(L"0"),
                                 reinterpret_cast<DWORD_PTR>(L"qel apply, version 1")};
    const auto text = [&](DWORD id) {
        wchar_t* buffer = nullptr;
        const DWORD length =
            FormatMessageW(FORMAT_MESSAGE_FROM_HMODULE | FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_ARGUMENT_ARRAY,
                           module, id, MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US), reinterpret_cast<LPWSTR>(&buffer),
                           0, reinterpret_cast<va_list*>(const_cast<DWORD_PTR*>(inserts)));
        std::string message = length > 0 ? toUtf8(std::wstring(buffer, length)) : std::string();
        LocalFree(buffer);
        return message;
    };
    for (const RunEventKind& kind : kRunEvents) {
        SCOPED_TRACE(kind.id);
        const std::string message = text(kind.id);
        EXPECT_TRUE(message.starts_with("qel ")) << message;
        EXPECT_NE(message.find("\r\nApplied 1 of 1, 0 skipped (already applied).\r\nTweaks: tailored_experiences\r\n"
                               "Account: LAB\\pupil (S-1-5-21-1), elevated\r\nExit code: 0\r\nqel apply, version 1"),
                  std::string::npos)
            << message;
    }
    EXPECT_EQ(text(999), "") << "an id qel never writes has no text";
    FreeLibrary(module);
}

// The first elevated run registers the source with qel.exe as its message file; a registration naming a file
// that is gone is made again, one naming a file that is there is kept.
TEST_F(QelOnWine, AnElevatedRunRegistersTheEventSource) {
    RegDeleteKeyExW(HKEY_LOCAL_MACHINE, kEventSourceKey, KEY_WOW64_64KEY, 0);
    ASSERT_EQ(registeredMessageFile(), L"");
    EXPECT_EQ(qel(L"check tailored_experiences --no-event-log", data).exit, 5);
    EXPECT_EQ(registeredMessageFile(), L"") << "--no-event-log touches nothing";
    EXPECT_EQ(qel(L"check tailored_experiences", data).exit, 5);
    EXPECT_EQ(_wcsicmp(registeredMessageFile().c_str(), qelPath().c_str()), 0) << toUtf8(registeredMessageFile());
    DWORD types = 0;
    DWORD size = sizeof types;
    EXPECT_EQ(
        RegGetValueW(HKEY_LOCAL_MACHINE, kEventSourceKey, L"TypesSupported", RRF_RT_REG_DWORD, nullptr, &types, &size),
        ERROR_SUCCESS);
    EXPECT_EQ(types, 7u);

    const auto registerFile = [](const std::wstring& path) {
        HKEY key = nullptr;
        ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, kEventSourceKey, 0, nullptr, 0, KEY_SET_VALUE | KEY_WOW64_64KEY,
                                  nullptr, &key, nullptr),
                  ERROR_SUCCESS);
        RegSetValueExW(key, L"EventMessageFile", 0, REG_EXPAND_SZ, reinterpret_cast<const BYTE*>(path.c_str()),
                       static_cast<DWORD>((path.size() + 1) * sizeof(wchar_t)));
        RegCloseKey(key);
    };
    registerFile(L"C:\\gone\\qel.exe");
    EXPECT_EQ(qel(L"check tailored_experiences", data).exit, 5);
    EXPECT_EQ(_wcsicmp(registeredMessageFile().c_str(), qelPath().c_str()), 0) << toUtf8(registeredMessageFile());
    wchar_t system[MAX_PATH] = {};
    GetSystemDirectoryW(system, MAX_PATH);
    const std::wstring other = std::wstring(system) + L"\\kernel32.dll";
    registerFile(other);
    EXPECT_EQ(qel(L"check tailored_experiences", data).exit, 5);
    EXPECT_EQ(registeredMessageFile(), other) << "another copy's registration stays";
    RegDeleteKeyExW(HKEY_LOCAL_MACHINE, kEventSourceKey, KEY_WOW64_64KEY, 0);
}

// With undo.txt unreadable (a folder in its place), the revert runs nothing, the folder stays, exit 1.
TEST_F(QelOnWine, ARevertWhoseUndoRecordsCannotBeReadChangesNothing) {
    ASSERT_EQ(qel(L"apply tailored_experiences", data).exit, 0);
    ASSERT_TRUE(data.exists("undo.txt"));
    std::filesystem::remove(data.file("undo.txt"));
    std::filesystem::create_directories(data.file("undo.txt") / "kept");
    const QelRun run = qel(L"revert tailored_experiences --json", data);
    EXPECT_EQ(run.exit, 1) << run.out;
    const json document = run.document();
    EXPECT_EQ(document.at("error").at("code"), "undo_records_unreadable");
    EXPECT_EQ(document.at("tweaks")[0].at("message"),
              "Nothing changed: the undo record file (undo.txt) cannot be read.");
    EXPECT_EQ(liveDword(tweak("tailored_experiences")), 1u) << "still applied";
    EXPECT_TRUE(std::filesystem::is_directory(data.file("undo.txt") / "kept"));
    EXPECT_EQ(historyIds(), std::vector<std::string>{"apply tailored_experiences"});
    std::filesystem::remove_all(data.file("undo.txt"));
}

// Wine has no Fax service: fax_manual is not applicable, skipped by apply and not counted by check.
TEST_F(QelOnWine, AServiceThisMachineLacksIsNotApplicable) {
    ASSERT_EQ(serviceQueryStartType(L"Fax"), -1) << "a Fax service in the prefix";
    const QelRun apply = qel(L"apply fax_manual --json", data);
    EXPECT_EQ(apply.exit, 0) << apply.err << apply.out;
    const json entry = apply.document().at("tweaks")[0];
    EXPECT_EQ(entry.at("outcome"), "skipped");
    EXPECT_EQ(entry.at("notApplicable"), "Not on this machine: the service Fax does not exist here.");
    const QelRun check = qel(L"check fax_manual tailored_experiences --json", data);
    EXPECT_EQ(check.exit, 5) << "tailored_experiences drifts; fax_manual does not count";
    for (const json& t : check.document().at("tweaks")) {
        EXPECT_EQ(t.at("inEffect"), t.at("id") == "fax_manual" ? json(nullptr) : json(false)) << t;
    }
    EXPECT_TRUE(historyIds().empty());
}

// --exit-codes installer, read back as the full code from the process (wine itself returns it modulo 256).
TEST_F(QelOnWine, InstallerExitCodesReachTheCaller) {
    ASSERT_TRUE(writeRegistryData(tweak("low_level_hooks_timeout"), "delete value"));
    const QelRun restart = qel(L"apply low_level_hooks_timeout --exit-codes installer --json", data);
    EXPECT_EQ(restart.exit, 3010) << restart.err << restart.out;
    EXPECT_EQ(restart.document().at("exitCode"), 3010);
    EXPECT_EQ(restart.document().at("rebootRequired"), true);
    EXPECT_EQ(qel(L"apply low_level_hooks_timeout --exit-codes installer", data).exit, 0) << "nothing changed";
    {
        const BatchLock running(0ms);
        ASSERT_TRUE(running.held());
        EXPECT_EQ(qel(L"revert low_level_hooks_timeout --wait 0 --exit-codes installer", data).exit, 1618);
    }
    EXPECT_EQ(qel(L"apply --code --exit-codes installer", data).exit, 1603);
    EXPECT_EQ(qel(L"check feedback_notifications --exit-codes=installer", data).exit, 1603);
    EXPECT_EQ(qel(L"revert low_level_hooks_timeout", data).exit, 0);
    EXPECT_EQ(liveDword(tweak("low_level_hooks_timeout")), std::nullopt);
}

// An empty PowerShell variable leaves "--json" where the value should be: a bad_arguments document, exit 2.
TEST_F(QelOnWine, JsonAfterEachValueOptionIsAnErrorDocument) {
    for (const wchar_t* line :
         {L"check --code --json", L"check --code-file --json", L"apply --preset --json", L"export --name --json",
          L"list --category --json", L"revert x --wait --json", L"apply x --exit-codes --json"}) {
        SCOPED_TRACE(toUtf8(line));
        const QelRun run = qel(line, data);
        EXPECT_EQ(run.exit, 2);
        json document;
        ASSERT_NO_THROW(document = run.document()) << run.out;
        EXPECT_EQ(document.at("error").at("code"), "bad_arguments");
        EXPECT_EQ(contract::problems(document, "error"), std::vector<std::string>{});
    }
    const QelRun help = qel(L"check --help --json", data);
    EXPECT_EQ(help.exit, 0);
    EXPECT_EQ(contract::problems(help.document(), "help"), std::vector<std::string>{});
}

// A value set by hand: check says what it found and wants, and a dry run shows the review's line for it.
TEST_F(QelOnWine, CheckAndADryRunSayWhatEachSettingHolds) {
    const Tweak& telemetry = tweak("telemetry_allowtelemetry");
    ASSERT_TRUE(writeRegistryData(telemetry, "3"));
    const std::string setting = "HKLM\\" + telemetry.keyPath + "\\AllowTelemetry";
    const json check = qel(L"check telemetry_allowtelemetry diagtrack_service --json", data).document();
    EXPECT_EQ(check.at("tweaks")[0].at("settings"),
              json::array({json{{"setting", setting}, {"found", "3"}, {"wanted", "0"}}}));
    const std::string startType = serviceQueryStartType(L"DiagTrack") == 4 ? "Disabled" : "Automatic";
    EXPECT_EQ(check.at("tweaks")[1].at("settings"),
              json::array({json{{"setting", "service DiagTrack"}, {"found", startType}, {"wanted", "Disabled"}}}));
    const json dry = qel(L"apply telemetry_allowtelemetry --dry-run --json", data).document();
    EXPECT_EQ(dry.at("tweaks")[0].at("changes"), json::array({setting + ": 3 -> 0"}));
    EXPECT_EQ(contract::problems(dry, "apply"), std::vector<std::string>{});
    ASSERT_TRUE(writeRegistryData(telemetry, "delete value"));
}
