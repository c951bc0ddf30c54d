// The real qel.exe under Wine, started as a script would start it (through cmd.exe, its standard error to a
// file, its exit code read back): against the prefix's registry, service manager, cmd.exe and reg.exe, the
// real System Restore client (which Wine answers with "unavailable"), the real batch lock, and a data folder
// of the test's own that the child finds through the account's shell folders.
#include <windows.h>

#include <gtest/gtest.h>

#include <future>
#include <sstream>

#include "cli/json_contract.h"
#include "cli/qel_on_wine.h"
#include "engine/batch_lock.h"
#include "engine/command_runner.h"
#include "engine/tool_standins_win32.h"

namespace {

using namespace qelwine;

}  // namespace

TEST_F(QelOnWine, ListJsonHoldsEveryIdInCatalogOrderWithTheStatesTheRegistryHolds) {
    ASSERT_TRUE(writeRegistryData(tweak("tailored_experiences"), tweak("tailored_experiences").enabledData));
    const QelRun run = qel(L"list --json", data);
    ASSERT_EQ(run.exit, 0) << run.err;
    const json document = run.document();
    const json& tweaks = document.at("tweaks");
    ASSERT_EQ(tweaks.size(), 75u);
    // By TweakState: a service this machine lacks (NotApplicable) keeps the word "unknown".
    const char* words[] = {"unknown", "applied", "not_applied", "unknown", "needsAdmin", "unknown"};
    for (size_t i = 0; i < catalog.tweaks.size(); ++i) {
        const Tweak& t = catalog.tweaks[i];
        EXPECT_EQ(tweaks[i].at("id"), t.id);
        EXPECT_EQ(tweaks[i].at("needsAdmin"), needsElevation(t)) << t.id;
        EXPECT_EQ(tweaks[i].at("state"), words[static_cast<int>(detectState(t))]) << t.id;
    }
    EXPECT_EQ(tweaks[static_cast<size_t>(catalog.indexOf("tailored_experiences"))].at("state"), "applied");
    EXPECT_EQ(tweaks[static_cast<size_t>(catalog.indexOf("feedback_notifications"))].at("state"), "not_applied");
}

TEST_F(QelOnWine, ApplyOfTwoPerUserTweaksChangesTheRegistryAndWritesTwoHistoryLines) {
    // A restore point of this account made an hour ago: the window's own throttle file holds qel too, so
    // the batch reports "set" without asking (Wine would answer "unavailable").
    FILETIME now{};
    GetSystemTimeAsFileTime(&now);
    const uint64_t hourAgo = ((static_cast<uint64_t>(now.dwHighDateTime) << 32) | now.dwLowDateTime) - 36000000000ull;
    std::string stamp(8, '\0');
    for (size_t i = 0; i < 8; ++i) {
        stamp[i] = static_cast<char>((hourAgo >> (8 * i)) & 0xFF);
    }
    data.write("lastrp.dat", stamp);

    const QelRun run = qel(L"apply feedback_notifications tailored_experiences --json", data);
    ASSERT_EQ(run.exit, 0) << run.err << run.out;
    const json document = run.document();
    EXPECT_EQ(document.at("restorePoint"), "set");
    ASSERT_EQ(document.at("tweaks").size(), 2u);
    for (const json& t : document.at("tweaks")) {
        EXPECT_EQ(t.at("outcome"), "applied") << t;
        EXPECT_EQ(t.at("state"), "applied") << t;
    }
    EXPECT_EQ(liveDword(tweak("tailored_experiences")), 1u);
    EXPECT_EQ(liveDword(tweak("feedback_notifications")), parseDwordData(tweak("feedback_notifications").enabledData));
    // Catalog order, one line each.
    EXPECT_EQ(historyIds(), (std::vector<std::string>{"apply tailored_experiences", "apply feedback_notifications"}));
    EXPECT_TRUE(run.err.empty()) << run.err;

    // Again: both are skipped, nothing more is logged.
    const QelRun again = qel(L"apply tailored_experiences feedback_notifications", data);
    EXPECT_EQ(again.exit, 0);
    EXPECT_NE(again.out.find("skipped      tailored_experiences"), std::string::npos) << again.out;
    EXPECT_EQ(historyIds().size(), 2u);
}

TEST_F(QelOnWine, ADryRunChangesNothing) {
    const QelRun run = qel(L"apply tailored_experiences feedback_notifications --dry-run", data);
    EXPECT_EQ(run.exit, 0) << run.err;
    EXPECT_NE(run.out.find("would apply  tailored_experiences"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("Dry run, nothing changed: 2 to apply"), std::string::npos) << run.out;
    expectUserTweaksUntouched();
    EXPECT_FALSE(data.exists("lastrp.dat"));
}

TEST_F(QelOnWine, ACodeWithOneUnknownIdExitsTwoAndChangesNothing) {
    const QelRun run = qel(L"apply --code qelset:x:tailored_experiences,no_such_tweak", data);
    EXPECT_EQ(run.exit, 2);
    EXPECT_NE(run.err.find("no_such_tweak"), std::string::npos) << run.err;
    EXPECT_TRUE(run.out.empty()) << run.out;
    expectUserTweaksUntouched();
}

TEST_F(QelOnWine, APresetNamedOutsideASCIIArrivesWhole) {
    data.write("presets.txt", "B\xc3\xbcro \xe2\x80\x94 Lab\tfeedback_notifications\n");
    const QelRun run = qel(L"apply --preset \"B\u00fcro \u2014 Lab\" --dry-run --json", data);
    ASSERT_EQ(run.exit, 0) << run.err;
    ASSERT_EQ(run.document().at("tweaks").size(), 1u);
    EXPECT_EQ(run.document().at("tweaks")[0].at("id"), "feedback_notifications");
}

// The tweaks this account applied go back to what they found; those in effect because the prefix was that
// way (OneDrive's Run value that never existed, policies never set) have nothing to restore and stay as they
// are, with no Run entry written for a OneDrive that is not installed.
TEST_F(QelOnWine, ExportThenRevertOfItsCodeUndoesWhatWasAppliedAndLeavesTheRest) {
    const QelRun applied =
        qel(L"apply tailored_experiences feedback_notifications telemetry_allowtelemetry diagtrack_service", data);
    ASSERT_EQ(applied.exit, 0) << applied.err << applied.out;
    const QelRun exported = qel(L"export --name fleet", data);
    ASSERT_EQ(exported.exit, 0) << exported.err;
    std::string code = exported.out;
    while (!code.empty() && (code.back() == '\n' || code.back() == '\r')) {
        code.pop_back();
    }
    ASSERT_TRUE(code.starts_with("qelset:fleet:")) << code;
    std::vector<std::string> ids;
    std::stringstream list(code.substr(13));
    for (std::string id; std::getline(list, id, ',');) {
        ids.push_back(id);
    }
    for (const char* id :
         {"tailored_experiences", "feedback_notifications", "telemetry_allowtelemetry", "diagtrack_service"}) {
        EXPECT_NE(std::find(ids.begin(), ids.end(), id), ids.end()) << id << " missing from " << code;
    }

    const QelRun reverted = qel(L"revert --code " + toWide(code) + L" --json", data);
    ASSERT_EQ(reverted.exit, 0) << reverted.err << reverted.out;
    const std::vector<std::string> appliedHere = {"tailored_experiences", "feedback_notifications",
                                                  "telemetry_allowtelemetry", "diagtrack_service"};
    for (const json& line : reverted.document().at("tweaks")) {
        const std::string id = line.at("id");
        const Tweak& t = catalog.tweaks[static_cast<size_t>(catalog.indexOf(id))];
        if (std::find(appliedHere.begin(), appliedHere.end(), id) != appliedHere.end()) {
            EXPECT_EQ(line.at("outcome"), "reverted") << id;
            EXPECT_TRUE(atDefault(t)) << id;
        } else {
            EXPECT_EQ(line.at("outcome"), "skipped") << id;
            EXPECT_EQ(line.at("message"), "Nothing to restore: this was never applied here.") << id;
        }
    }
    const Tweak& oneDrive = catalog.tweaks[static_cast<size_t>(catalog.indexOf("disable_startupapproved_onedrive"))];
    std::wstring run;
    EXPECT_FALSE(regReadString(oneDrive.hive, toWide(oneDrive.keyPath), toWide(oneDrive.regValue), run));
    EXPECT_EQ(qel(L"export", data).out.find("tailored_experiences"), std::string::npos);
}

TEST_F(QelOnWine, ASecondBatchWhileOneHoldsTheLockExitsFour) {
    {
        // A batch of the window (or of another qel) in progress: the same lock, held on this thread.
        const BatchLock running(0ms);
        ASSERT_TRUE(running.held());
        const QelRun busy = qel(L"apply tailored_experiences --wait 1", data);
        EXPECT_EQ(busy.exit, 4);
        EXPECT_NE(busy.err.find("another batch is running"), std::string::npos) << busy.err;
        expectUserTweaksUntouched();
    }
    const QelRun free = qel(L"apply tailored_experiences --wait 1", data);
    EXPECT_EQ(free.exit, 0) << free.err;
    EXPECT_EQ(liveDword(tweak("tailored_experiences")), 1u);
}

TEST_F(QelOnWine, BadArgumentsExitTwoWithAUsageLineOnStandardError) {
    const std::pair<const wchar_t*, const char*> cases[] = {
        {L"frobnicate", "Usage: qel [OPTIONS] COMMAND"},
        {L"", "Usage: qel [OPTIONS] COMMAND"},
        {L"apply", "Usage: qel apply [OPTIONS] [ID...]"},
        {L"apply tailored_experiences --code qelset:x:a", "Usage: qel apply [OPTIONS] [ID...]"},
        {L"history 0", "Usage: qel history [OPTIONS] [N]"},
        {L"list --category Nothing", "Usage: qel list [OPTIONS]"},
    };
    for (const auto& [arguments, usage] : cases) {
        const QelRun run = qel(arguments, data);
        EXPECT_EQ(run.exit, 2) << toUtf8(arguments);
        EXPECT_NE(run.err.find(usage), std::string::npos) << toUtf8(arguments) << ": " << run.err;
        EXPECT_TRUE(run.out.empty()) << run.out;
    }
    expectUserTweaksUntouched();
    // Help goes to standard output and is no error.
    const QelRun help = qel(L"apply /?", data);
    EXPECT_EQ(help.exit, 0);
    EXPECT_NE(help.out.find("Exit codes:"), std::string::npos);
}

// The plain report of a batch the lock refused: a "not run" line per tweak on standard output, the reason on
// standard error, and neither a restore-point line nor a summary, since nothing ran.
TEST_F(QelOnWine, ABatchRefusedByTheLockPrintsOneNotRunLinePerTweak) {
    const BatchLock running(0ms);
    ASSERT_TRUE(running.held());
    const QelRun busy = qel(L"apply feedback_notifications tailored_experiences --wait 1", data);
    EXPECT_EQ(busy.exit, 4);
    EXPECT_EQ(busy.out,
              "not run      tailored_experiences                 "
              "Another batch is running on this machine; nothing was changed.\n"
              "not run      feedback_notifications               "
              "Another batch is running on this machine; nothing was changed.\n")
        << busy.out;
    EXPECT_NE(busy.err.find("qel apply: another batch is running on this machine; waiting up to 1 s"),
              std::string::npos)
        << busy.err;
    EXPECT_NE(busy.err.find("(waited 1 s; --wait SECONDS waits longer). Nothing was changed."), std::string::npos)
        << busy.err;
    expectUserTweaksUntouched();
}

// Two qel.exe behind one another, as a start-up script and a remote shell might be: the first holds the lock
// with a query that hangs (the stand-in netsh), the second waits behind it. Whatever the second was told
// before it waited, it decides on what the first left: a revert reverts everything the apply did, an apply
// changes and logs nothing more. Each report is true to the machine.
TEST_F(QelOnWine, ABatchWaitingBehindAnotherActsOnWhatThatOneLeft) {
    const ToolStandIns standIns;
    const std::wstring ids = L"feedback_notifications tailored_experiences tcp_ecn_off telemetry_allowtelemetry";
    const std::vector<std::string> applied = {"telemetry_allowtelemetry", "tailored_experiences",
                                              "feedback_notifications", "tcp_ecn_off"};
    for (const bool revertBehind : {true, false}) {
        SCOPED_TRACE(revertBehind ? "a revert behind an apply" : "an apply behind an apply");
        for (const char* id : kUserIds) {
            ASSERT_TRUE(writeRegistryData(tweak(id), tweak(id).defaultData)) << id;
        }
        ASSERT_TRUE(writeRegistryData(tweak("telemetry_allowtelemetry"), "delete value"));
        std::filesystem::remove(data.file("history.log"));
        std::filesystem::remove(data.file("undo.txt"));
        tools::Machine machine = tools::freshMachine();
        machine.ecnCapability = "enabled";
        standIns.setMachine(machine);
        const std::string callsBefore = standIns.calls();

        standIns.hold(L"powershell", true);
        auto first = std::async(std::launch::async, [&] { return qel(L"apply " + ids + L" --json", data, "first"); });
        // The first holds the lock once it reads ECN (the read-back script): it reads the machine only under
        // the lock.
        const bool firstAsked = eventually("the first qel to start the read-back script, under the lock",
                                           [&] { return standIns.calls().size() > callsBefore.size(); });
        auto second = std::async(std::launch::async, [&] {
            return qel(std::wstring(revertBehind ? L"revert " : L"apply ") + ids + L" --wait 300 --json", data,
                       "second");
        });
        const bool secondWaits = firstAsked && eventually("the second qel to say that it waits for the lock", [&] {
            return readText(errorsFile(data, "second")).find("waiting up to") != std::string::npos;
        });
        standIns.hold(L"powershell", false);
        const QelRun one = first.get();
        const QelRun two = second.get();
        ASSERT_TRUE(secondWaits);

        ASSERT_EQ(one.exit, 0) << one.err << one.out;
        ASSERT_EQ(two.exit, 0) << two.err << two.out;
        for (const json& t : one.document().at("tweaks")) {
            EXPECT_EQ(t.at("outcome"), "applied") << t;
            EXPECT_EQ(t.at("history"), "written") << t;
        }
        for (const json& t : two.document().at("tweaks")) {
            if (revertBehind) {
                EXPECT_EQ(t.at("outcome"), "reverted") << t;
                EXPECT_EQ(t.at("restored"), "record") << t;
                EXPECT_EQ(t.at("state"), "not_applied") << t;
            } else {
                EXPECT_EQ(t.at("outcome"), "skipped") << t;
                EXPECT_EQ(t.at("message"), "Already applied.") << t;
                EXPECT_EQ(t.at("state"), "applied") << t;
            }
        }
        // The machine as the second report says.
        EXPECT_EQ(standIns.machine().ecnCapability, revertBehind ? "enabled" : "disabled");
        EXPECT_EQ(liveDword(tweak("tailored_experiences")), revertBehind ? std::nullopt : std::optional<DWORD>(1));
        std::vector<std::string> lines;
        for (const std::string& id : applied) {
            lines.push_back("apply " + id);
        }
        if (revertBehind) {
            for (const std::string& id : applied) {
                lines.push_back("revert " + id);
            }
        }
        EXPECT_EQ(historyIds(), lines);
    }
}

// check reads the machine and changes nothing: 0 when every tweak is in effect, 5 when one is not, as a
// table of states, one of them a value set back by hand after the apply.
TEST_F(QelOnWine, CheckExitsZeroOrFiveAsTheMachineIs) {
    const ToolStandIns standIns;
    const std::wstring ids = L"tailored_experiences telemetry_allowtelemetry tcp_ecn_off flush_dns_reset_stack";
    ASSERT_EQ(qel(L"apply tailored_experiences telemetry_allowtelemetry", data).exit, 0);
    const std::vector<std::string> lines = historyIds();
    struct Case {
        const char* what;
        std::function<void()> change;
        int exit;
        const char* drifted;
    };
    const Case cases[] = {
        {"everything in effect", [] {}, 0, ""},
        {"a value set back by hand",
         [&] { ASSERT_TRUE(writeRegistryData(tweak("tailored_experiences"), "delete value")); }, 5,
         "tailored_experiences"},
        {"a machine-wide value changed by hand",
         [&] { ASSERT_TRUE(writeRegistryData(tweak("telemetry_allowtelemetry"), "3")); }, 5,
         "telemetry_allowtelemetry"},
        {"a command's setting changed",
         [&] {
             tools::Machine machine = tools::freshMachine();
             machine.ecnCapability = "enabled";
             standIns.setMachine(machine);
         },
         5, "tcp_ecn_off"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(writeRegistryData(tweak("tailored_experiences"), "1"));
        ASSERT_TRUE(writeRegistryData(tweak("telemetry_allowtelemetry"), "0"));
        standIns.setMachine(tools::freshMachine());  // ECN off: in effect
        c.change();
        const QelRun run = qel(L"check " + ids + L" --json", data);
        EXPECT_EQ(run.exit, c.exit) << run.err << run.out;
        const json document = run.document();
        EXPECT_EQ(contract::problems(document, "check"), std::vector<std::string>{});
        for (const json& t : document.at("tweaks")) {
            const json expected = t.at("id") == "flush_dns_reset_stack" ? json(nullptr) : json(t.at("id") != c.drifted);
            EXPECT_EQ(t.at("inEffect"), expected) << t;
        }
        // Nothing written, nothing changed: the same history, and only queries asked of the tools.
        EXPECT_EQ(historyIds(), lines);
        EXPECT_EQ(standIns.calls().find(" set "), std::string::npos) << standIns.calls();
    }
}

// A tool that exits 0 and changes nothing (the stand-in netsh, told to ignore its changes): the batch reads ECN
// again, qel says the apply is not in effect and exits 1, and the history line says so.
TEST_F(QelOnWine, AnApplyThatWindowsDoesNotReportInEffectExitsOne) {
    const ToolStandIns standIns;
    tools::Machine machine = tools::freshMachine();
    machine.ecnCapability = "enabled";
    machine.ignoring.insert("netsh");
    standIns.setMachine(machine);
    const QelRun apply = qel(L"apply tcp_ecn_off --json", data);
    EXPECT_EQ(apply.exit, 1) << apply.err << apply.out;
    const json document = apply.document();
    EXPECT_EQ(contract::problems(document, "apply"), std::vector<std::string>{});
    EXPECT_EQ(document.at("error").at("code"), "not_in_effect");
    const json& ecn = document.at("tweaks")[0];
    EXPECT_EQ(ecn.at("outcome"), "notInEffect");
    EXPECT_EQ(ecn.at("message"), "Applied, but Windows does not report it in effect.");
    EXPECT_EQ(ecn.at("state"), "not_applied");
    EXPECT_NE(standIns.calls().find("netsh int tcp set global ecncapability=disabled"), std::string::npos);
    EXPECT_EQ(standIns.machine().ecnCapability, "enabled");
    const json history = qel(L"history --json", data).document();
    ASSERT_FALSE(history.at("entries").empty());
    EXPECT_EQ(history.at("entries")[0].at("id"), "tcp_ecn_off");
    EXPECT_EQ(history.at("entries")[0].at("note"), "not in effect");
}

// The edition and build come from the registry values Windows keeps for them; on a Home edition the record
// that Home ignores says so. (Wine keeps no EditionID, and a build of 7601: there, nothing is claimed.)
TEST_F(QelOnWine, TheEditionAndBuildAreReadFromTheRegistry) {
    const wchar_t* const kKey = L"SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion";
    std::wstring build;
    ASSERT_TRUE(regReadString(RegistryHive::HKLM, kKey, L"CurrentBuildNumber", build));
    const json before = qel(L"show telemetry_allowtelemetry --json", data).document();
    EXPECT_EQ(before.at("tweaks")[0].at("effect"), "honoured");

    ASSERT_TRUE(regWriteString(RegistryHive::HKLM, kKey, L"EditionID", L"Core"));
    ASSERT_TRUE(regWriteString(RegistryHive::HKLM, kKey, L"CurrentBuildNumber", L"22631"));
    const json home = qel(L"show telemetry_allowtelemetry disable_llmnr --json", data).document();
    regDeleteValue(RegistryHive::HKLM, kKey, L"EditionID");
    regWriteString(RegistryHive::HKLM, kKey, L"CurrentBuildNumber", build);

    EXPECT_EQ(contract::problems(home, "show"), std::vector<std::string>{});
    EXPECT_EQ(home.at("tweaks")[0].at("effect"), "noEffect");
    EXPECT_TRUE(home.at("tweaks")[0].at("effectReason").get<std::string>().starts_with("No effect on Windows 11 Home."))
        << home;
    EXPECT_EQ(home.at("tweaks")[1].at("effect"), "honoured");
}

// A history log that cannot be written (a folder stands in its place): the change is made, but qel says it is
// not recorded and exits 1; `history` on that log exits 1 with the reason.
TEST_F(QelOnWine, AHistoryLogThatIsAFolderMakesTheRunFail) {
    std::filesystem::create_directories(data.file("history.log"));
    const QelRun apply = qel(L"apply tailored_experiences --json", data);
    EXPECT_EQ(apply.exit, 1) << apply.err;
    const json document = apply.document();
    EXPECT_EQ(document.at("error").at("code"), "history_unwritable");
    EXPECT_EQ(document.at("tweaks")[0].at("message"), "Applied, but the history could not be written.");
    EXPECT_EQ(liveDword(tweak("tailored_experiences")), 1u);
    EXPECT_NE(apply.err.find("1 change is not recorded"), std::string::npos) << apply.err;

    const QelRun history = qel(L"history", data);
    EXPECT_EQ(history.exit, 1);
    EXPECT_NE(history.err.find("is a folder, not a file"), std::string::npos) << history.err;
    EXPECT_TRUE(history.out.empty()) << history.out;
}

// A code or preset never runs the network reset; its id does.
TEST_F(QelOnWine, AOneTimeActionInACodeIsSkippedAndRunsWhenNamed) {
    const ToolStandIns standIns;
    const QelRun coded = qel(L"apply --code qelset:lab:flush_dns_reset_stack,tailored_experiences --json", data);
    EXPECT_EQ(coded.exit, 0) << coded.err;
    const json document = coded.document();
    ASSERT_EQ(document.at("tweaks").size(), 2u);
    EXPECT_EQ(document.at("tweaks")[1].at("id"), "flush_dns_reset_stack");
    EXPECT_EQ(document.at("tweaks")[1].at("outcome"), "skipped");
    EXPECT_EQ(document.at("tweaks")[1].at("message"), "one-time action: name it by id to run it");
    EXPECT_EQ(standIns.calls().find("winsock"), std::string::npos) << standIns.calls();

    const QelRun named = qel(L"apply flush_dns_reset_stack --json", data);
    EXPECT_EQ(named.exit, 0) << named.err << named.out;
    EXPECT_EQ(named.document().at("tweaks")[0].at("outcome"), "applied");
    EXPECT_NE(standIns.calls().find("netsh winsock reset"), std::string::npos) << standIns.calls();
    EXPECT_EQ(historyIds(), (std::vector<std::string>{"apply tailored_experiences", "apply flush_dns_reset_stack"}));
}

// A code as a script leaves it in a file (CRLF, blanks around the ids, blank lines), given by path or on
// standard input.
TEST_F(QelOnWine, ACodeFileWithCrlfAndBlanksIsReadByPathAndFromStandardInput) {
    const std::filesystem::path file = data.folder().parent_path() / "lab code.txt";
    std::ofstream(file, std::ios::binary)
        << "\r\n  qelset:lab: tailored_experiences ,\tfeedback_notifications \r\n\r\n";
    const QelRun checked = qel(L"check --code-file \"" + file.wstring() + L"\"", data);
    EXPECT_EQ(checked.exit, 5) << checked.err << checked.out;
    EXPECT_NE(checked.out.find("drift        tailored_experiences"), std::string::npos) << checked.out;

    const QelRun applied = qel(L"apply --code-file - --json < \"" + file.wstring() + L"\"", data);
    EXPECT_EQ(applied.exit, 0) << applied.err << applied.out;
    EXPECT_EQ(historyIds(), (std::vector<std::string>{"apply tailored_experiences", "apply feedback_notifications"}));
    EXPECT_EQ(qel(L"check --code-file - < \"" + file.wstring() + L"\"", data).exit, 0);
    EXPECT_EQ(qel(L"check --code-file \"" + (file.wstring() + L".missing") + L"\"", data).exit, 2);
}

// Every command's document from the real qel.exe against the documented contract, errors included.
TEST_F(QelOnWine, EveryCommandsJsonFitsTheContract) {
    const std::tuple<const wchar_t*, const char*, int> runs[] = {
        {L"list --category Privacy --json", "list", 0},
        {L"show tailored_experiences --json", "show", 0},
        {L"apply tailored_experiences --dry-run --json", "apply", 0},
        {L"apply tailored_experiences --json", "apply", 0},
        {L"check tailored_experiences --json", "check", 0},
        {L"check --applied --json", "check", -1},  // 0 or 5: the prefix keeps other suites' machine-wide records
        {L"export --json", "export", 0},
        {L"revert tailored_experiences --json", "revert", 0},
        {L"history --json", "history", 0},
        {L"--version --json", "version", 0},
        {L"frobnicate --json", "error", 2},
        {L"apply --json", "error", 2},
        {L"history 0 --json", "error", 2},
        {L"apply no_such_tweak --json", "error", 2},
        {L"check --code qelset:x: --json", "error", 2},
        {L"apply --preset missing --json", "error", 2},
        {L"apply sysmain_manual disable_sysmain_ssd --json", "error", 2},
        {L"check --code qelset:x:tailored_experiences,from_a_later_version --skip-unknown --json", "check", 5},
        {L"--help --json", "help", 0},
        {L"revert tailored_experiences --exit-codes installer --json", "revert", 0},
    };
    for (const auto& [arguments, shape, exit] : runs) {
        SCOPED_TRACE(toUtf8(arguments));
        const QelRun run = qel(arguments, data);
        if (exit >= 0) {
            EXPECT_EQ(run.exit, exit) << run.err;
        }
        json document;
        ASSERT_NO_THROW(document = run.document()) << run.out;
        EXPECT_EQ(contract::problems(document, shape), std::vector<std::string>{}) << run.out;
        EXPECT_EQ(document.at("exitCode"), run.exit);
    }
}

// The version a script reads from qel is the one Explorer and an inventory tool read from the file.
TEST_F(QelOnWine, TheVersionPrintedIsTheFilesOwn) {
    const std::wstring path = qelPath();
    DWORD ignored = 0;
    std::vector<BYTE> info(GetFileVersionInfoSizeW(path.c_str(), &ignored));
    ASSERT_FALSE(info.empty());
    ASSERT_TRUE(GetFileVersionInfoW(path.c_str(), 0, static_cast<DWORD>(info.size()), info.data()));
    wchar_t* text = nullptr;
    UINT length = 0;
    ASSERT_TRUE(VerQueryValueW(info.data(), L"\\StringFileInfo\\040904B0\\FileVersion", reinterpret_cast<void**>(&text),
                               &length));
    const std::string fileVersion = toUtf8(std::wstring(text, length > 0 ? length - 1 : 0));

    const QelRun run = qel(L"--version", data);
    EXPECT_EQ(run.exit, 0);
    EXPECT_EQ(run.out, "qel " + fileVersion + "\n");
    EXPECT_EQ(qel(L"--version --json", data).document().at("version"), fileVersion);
}
