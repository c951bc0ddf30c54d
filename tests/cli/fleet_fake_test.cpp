// What a fleet's scripts ask of qel, on the native stand-ins: check and its exit codes, one-time actions that
// run only when named, codes read from files and standard input, a history that cannot be written or read,
// quoted unknown ids and the version.
#include <filesystem>
#include <fstream>

#include "cli/fake_qel.h"
#include "engine/apply.h"
#include "fakes/fake_tools.h"
#include "store/history_log.h"
#include "store/history_texts.h"

namespace {

using namespace fakeqel;

constexpr char kTailoredKey[] = "Software\\Policies\\Microsoft\\Windows\\CloudContent";
constexpr char kTailoredValue[] = "DisableTailoredExperiencesWithDiagnosticData";

class Fleet : public QelFixture {
protected:
    Fleet() { fake::useToolShell(); }

    // (id, inEffect as its JSON text) of every entry of a check document.
    static std::vector<std::pair<std::string, std::string>> verdicts(const json& document) {
        std::vector<std::pair<std::string, std::string>> list;
        for (const json& t : document.at("tweaks")) {
            list.emplace_back(t.at("id").get<std::string>(), t.at("inEffect").dump());
        }
        return list;
    }
    // (id, outcome) of every entry of an apply or revert document.
    static std::vector<std::pair<std::string, std::string>> outcomesOf(const json& document) {
        std::vector<std::pair<std::string, std::string>> list;
        for (const json& t : document.at("tweaks")) {
            list.emplace_back(t.at("id").get<std::string>(), t.at("outcome").get<std::string>());
        }
        return list;
    }
    // The shell lines the tools ran, one string: what changed the machine.
    static std::string shellLines() {
        std::string lines;
        for (const fake::ProcessCall& call : fake::processCalls()) {
            if (call.program == L"cmd.exe") {
                lines += std::string(call.arguments.begin(), call.arguments.end()) + "\n";
            }
        }
        return lines;
    }
    std::filesystem::path file(const char* name, const std::string& bytes) const {
        const std::filesystem::path path = data.folder().parent_path() / name;
        std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
        return path;
    }
};

}  // namespace

// The machine as a table of states: exit 0 only when every named tweak reads as in effect, 5 otherwise, and
// never a change, a lock or a history line.
TEST_F(Fleet, CheckExitsZeroWhenEveryTweakIsInEffectAndFiveOnDrift) {
    const std::vector<std::string> ids = {"telemetry_allowtelemetry", "diagtrack_service", "tailored_experiences",
                                          "tcp_ecn_off", "flush_dns_reset_stack"};
    std::vector<std::string> command = {"check", "--json"};
    command.insert(command.end(), ids.begin(), ids.end());
    ASSERT_EQ(qel({"apply", "telemetry_allowtelemetry", "diagtrack_service", "tailored_experiences"}).exit, 0);
    // ECN is off on the stand-in machine already.

    struct Case {
        const char* what;
        void (*change)();
        int exit;
        const char* drifted;  // the one tweak not in effect, or none
        const char* state;    // what it reads
    };
    const Case cases[] = {
        {"everything in effect", [] {}, 0, nullptr, nullptr},
        {"a value reset by hand after the apply",
         [] { fake::setDword(RegistryHive::HKCU, kTailoredKey, kTailoredValue, 0); }, 5, "tailored_experiences",
         "not_applied"},
        {"a service started again", [] { fake::addService("DiagTrack", 2); }, 5, "diagtrack_service", "not_applied"},
        {"a service that cannot be read is drift", [] { fake::setServiceManagerBroken(true); }, 5, "diagtrack_service",
         "unknown"},
        {"a command's setting read back", [] { fake::toolMachine().ecnCapability = "enabled"; }, 5, "tcp_ecn_off",
         "not_applied"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Back to everything in effect, then the one change.
        fake::setDword(RegistryHive::HKCU, kTailoredKey, kTailoredValue, 1);
        fake::setDword(RegistryHive::HKLM, tweak("telemetry_allowtelemetry").keyPath, "AllowTelemetry", 0);
        fake::addService("DiagTrack", 4);
        fake::setServiceManagerBroken(false);
        fake::toolMachine().ecnCapability = "disabled";
        c.change();
        const size_t lines = historyTexts().size();
        fake::resetBatchLock();
        fake::resetRestorePoints();
        fake::clearProcessCalls();

        const QelRun run = qel(command);
        EXPECT_EQ(run.exit, c.exit) << run.err;
        const json document = run.document();
        EXPECT_EQ(document.at("exitCode"), c.exit);
        EXPECT_EQ(document.at("compliant"), c.exit == 0);
        for (const json& t : document.at("tweaks")) {
            const std::string id = t.at("id");
            EXPECT_EQ(t.at("expected"), "applied");
            if (id == "flush_dns_reset_stack") {
                EXPECT_EQ(t.at("inEffect"), nullptr) << "a one-time action is not checked";
                EXPECT_EQ(t.at("readable"), false);
            } else if (c.drifted != nullptr && id == c.drifted) {
                EXPECT_EQ(t.at("inEffect"), false);
                EXPECT_EQ(t.at("state"), c.state);
            } else {
                EXPECT_EQ(t.at("inEffect"), true) << id;
            }
        }
        if (c.exit == 5) {
            EXPECT_EQ(document.at("error").at("code"), "drift");
        }
        EXPECT_TRUE(fake::batchLockWaits().empty()) << "check takes no lock";
        EXPECT_TRUE(shellLines().empty()) << shellLines();
        EXPECT_TRUE(fake::restorePointRequests().empty());
        EXPECT_EQ(historyTexts().size(), lines);
    }

    // For people: a line per tweak, what drifted setting by setting, then the verdict.
    fake::setDword(RegistryHive::HKCU, kTailoredKey, kTailoredValue, 0);
    const QelRun text = qel({"check", "tailored_experiences", "telemetry_allowtelemetry", "flush_dns_reset_stack"});
    EXPECT_EQ(text.exit, 5);
    EXPECT_EQ(text.out,
              "in effect    telemetry_allowtelemetry             applied\n"
              "drift        tailored_experiences                 not applied\n"
              "    HKCU\\" +
                  std::string(kTailoredKey) + "\\" + kTailoredValue +
                  ": found 0, wanted 1\n"
                  "not checked  flush_dns_reset_stack                one-time action, nothing to read\n"
                  "Drift: 1 of 2 not in effect. 1 one-time action not checked.\n");
    EXPECT_EQ(qel({"check", "flush_dns_reset_stack"}).exit, 0) << "nothing checkable, nothing drifted";
}

// --applied: what this machine's records and this account's history say was applied and not reverted since.
TEST_F(Fleet, CheckAppliedNamesWhatWasAppliedHereAndNotRevertedSince) {
    ASSERT_EQ(qel({"apply", "telemetry_allowtelemetry", "tailored_experiences", "disable_llmnr"}).exit, 0);
    ASSERT_EQ(qel({"revert", "disable_llmnr"}).exit, 0);
    // Applied by a version that kept no records: only the history names it.
    const Tweak& feedback = tweak("feedback_notifications");
    ASSERT_TRUE(writeRegistryData(feedback, feedback.enabledData));
    appendHistory(feedback.id, feedback.title, "apply");

    const QelRun run = qel({"check", "--applied", "--json"});
    EXPECT_EQ(run.exit, 0) << run.err;
    EXPECT_EQ(verdicts(run.document()), (std::vector<std::pair<std::string, std::string>>{
                                            {"telemetry_allowtelemetry", "true"},
                                            {"tailored_experiences", "true"},
                                            {"feedback_notifications", "true"},
                                        }));

    fake::setDword(RegistryHive::HKCU, kTailoredKey, kTailoredValue, 0);  // Windows undid it
    EXPECT_EQ(qel({"check", "--applied"}).exit, 5);

    // What was applied here cannot be known from a log that cannot be read.
    std::filesystem::remove(data.file("history.log"));
    std::filesystem::create_directories(data.file("history.log"));
    const QelRun unreadable = qel({"check", "--applied", "--json"});
    EXPECT_EQ(unreadable.exit, 1);
    EXPECT_EQ(unreadable.document().at("error").at("code"), "history_unreadable");
    EXPECT_NE(unreadable.err.find("is a folder, not a file"), std::string::npos) << unreadable.err;
}

// A code or preset made on a machine that once needed a network reset must not reset every machine it is
// applied to at every start; naming the action by id runs it.
TEST_F(Fleet, AOneTimeActionRunsOnlyWhenNamedById) {
    const QelRun coded = qel({"apply", "--code", "qelset:lab:flush_dns_reset_stack,tailored_experiences", "--json"});
    EXPECT_EQ(coded.exit, 0) << coded.err;
    const json document = coded.document();
    const json& entries = document.at("tweaks");
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].at("id"), "tailored_experiences");
    EXPECT_EQ(entries[0].at("outcome"), "applied");
    EXPECT_EQ(entries[1].at("id"), "flush_dns_reset_stack");
    EXPECT_EQ(entries[1].at("outcome"), "skipped");
    EXPECT_EQ(entries[1].at("message"), "one-time action: name it by id to run it");
    EXPECT_EQ(entries[1].at("readable"), false);
    EXPECT_EQ(shellLines().find("winsock"), std::string::npos) << shellLines();
    // A code of nothing else starts no batch at all.
    EXPECT_EQ(qel({"apply", "--code", "qelset:lab:flush_dns_reset_stack"}).exit, 0);
    EXPECT_EQ(batchesStarted, 1);

    const QelRun named = qel({"apply", "flush_dns_reset_stack", "--json"});
    EXPECT_EQ(named.exit, 0) << named.err;
    EXPECT_EQ(named.document().at("tweaks")[0].at("outcome"), "applied");
    EXPECT_NE(shellLines().find("netsh winsock reset"), std::string::npos) << shellLines();
    EXPECT_EQ(historyTexts(), (std::vector<std::string>{"apply tailored_experiences", "apply flush_dns_reset_stack"}));
}

// A code as scripts hand it over: with CRLF and blanks, with a byte-order mark, as Windows PowerShell's ">"
// writes it (UTF-16), or on standard input.
TEST_F(Fleet, ACodeIsReadFromAFileOrStandardInputAsScriptsWriteIt) {
    const std::string code = "qelset:lab: tailored_experiences ,\tfeedback_notifications\r\n";
    std::string utf16 = "\xFF\xFE";
    for (const char c : code) {
        utf16 += c;
        utf16 += '\0';
    }
    const std::pair<const char*, std::string> files[] = {
        {"crlf.txt", code},
        {"blank-lines.txt", "\r\n  \r\n" + code + "\r\n\r\n"},
        {"bom.txt", "\xEF\xBB\xBF" + code},
        {"utf16.txt", utf16},
    };
    for (const auto& [name, bytes] : files) {
        SCOPED_TRACE(name);
        const QelRun run = qel({"check", "--code-file", file(name, bytes).string(), "--json"});
        EXPECT_EQ(run.exit, 5) << run.err;  // read, and both not applied yet
        EXPECT_EQ(verdicts(run.document()).size(), 2u);
    }
    const QelRun piped = qel({"apply", "--code-file", "-", "--json"}, code);
    EXPECT_EQ(piped.exit, 0) << piped.err;
    EXPECT_EQ(historyTexts(), (std::vector<std::string>{"apply tailored_experiences", "apply feedback_notifications"}));
    EXPECT_EQ(qel({"check", "--code-file", "-"}, code).exit, 0);

    struct Bad {
        std::vector<std::string> args;
        std::optional<std::string> input;
        const char* why;
    };
    const std::filesystem::path huge = file("huge.txt", code + std::string(64 * 1024, ' '));
    const Bad bad[] = {
        {{"check", "--code-file", (data.folder() / "none.txt").string()}, std::nullopt, "does not exist"},
        {{"check", "--code-file", data.folder().string()}, std::nullopt, "is a folder"},
        {{"apply", "--code-file", huge.string()}, std::nullopt, "holds more than 64 KiB"},
        {{"apply", "--code-file", "-"}, std::string(70 * 1024, 'q'), "standard input holds more than 64 KiB"},
        {{"apply", "--code-file", "-"}, std::nullopt, "standard input could not be read"},
    };
    for (const Bad& b : bad) {
        SCOPED_TRACE(b.why);
        std::vector<std::string> args = b.args;
        args.push_back("--json");
        const QelRun run = qel(args, b.input);
        EXPECT_EQ(run.exit, 2);
        EXPECT_EQ(run.document().at("error").at("code"), "code_file_unreadable");
        EXPECT_NE(run.err.find(b.why), std::string::npos) << run.err;
    }
    EXPECT_EQ(qel({"apply", "--code-file", file("empty.txt", "").string()}).exit, 2);
    EXPECT_EQ(historyTexts().size(), 2u);
}

// An id that names nothing is quoted, so that what surrounds it shows.
TEST_F(Fleet, UnknownIdsAreQuotedInTheMessage) {
    const std::pair<std::vector<std::string>, const char*> cases[] = {
        {{"apply", "--code", "qelset:x:menu_show_delay;game_mode"}, "unknown tweak id: \"menu_show_delay;game_mode\""},
        {{"check", "tailored_experiences", "no such"}, "unknown tweak id: \"no such\""},
        {{"show", "a\"b", "c\\d\x01"}, "unknown tweak ids: \"a\\\"b\", \"c\\\\d\\x01\""},
        // Blanks and a CR around an id are no part of it.
        {{"check", " tailored_experiences\r", "x \t"}, "unknown tweak id: \"x\" (qel list shows every id)"},
    };
    for (const auto& [args, message] : cases) {
        const QelRun run = qel(args);
        EXPECT_EQ(run.exit, 2);
        EXPECT_NE(run.err.find(message), std::string::npos) << run.err;
    }
}

// A change that the history could not take is a failure for a script, though the change stands; a log that
// cannot be read is an error, a missing one an empty history.
TEST_F(Fleet, AHistoryThatCannotBeWrittenOrReadIsAFailure) {
    std::filesystem::create_directories(data.file("history.log"));
    const QelRun apply = qel({"apply", "tailored_experiences", "--json"});
    EXPECT_EQ(apply.exit, 1);
    const json document = apply.document();
    EXPECT_EQ(document.at("error").at("code"), "history_unwritable");
    EXPECT_EQ(document.at("tweaks")[0].at("outcome"), "applied");
    EXPECT_EQ(document.at("tweaks")[0].at("state"), "applied");
    EXPECT_EQ(document.at("tweaks")[0].at("history"), "unwritable");
    EXPECT_EQ(document.at("tweaks")[0].at("message"), "Applied, but the history could not be written.");
    EXPECT_EQ(apply.err, "qel apply: the history log could not be written: 1 change is not recorded.\n");
    EXPECT_EQ(state("tailored_experiences"), TweakState::Applied);

    const QelRun revert = qel({"revert", "tailored_experiences"});
    EXPECT_EQ(revert.exit, 1);
    EXPECT_NE(revert.out.find("reverted     tailored_experiences                 Reverted, but the history could not "
                              "be written.\n"),
              std::string::npos)
        << revert.out;

    const QelRun history = qel({"history", "--json"});
    EXPECT_EQ(history.exit, 1);
    EXPECT_EQ(history.document().at("error").at("code"), "history_unreadable");
    EXPECT_FALSE(history.document().contains("entries")) << "no empty list that reads as \"nothing changed here\"";
    EXPECT_NE(history.err.find("history.log is a folder, not a file"), std::string::npos) << history.err;
    EXPECT_TRUE(qel({"history"}).out.empty());

    // A link in the log's place is not followed, and not taken for an empty log either.
    std::filesystem::remove(data.file("history.log"));
    data.write("elsewhere.log", "2026-01-01 00:00:00\tx\tX\tapply\n");
    std::filesystem::create_symlink(data.file("elsewhere.log"), data.file("history.log"));
    const QelRun linked = qel({"history"});
    EXPECT_EQ(linked.exit, 1);
    EXPECT_NE(linked.err.find("could not be read"), std::string::npos) << linked.err;
    EXPECT_TRUE(linked.out.empty()) << linked.out;

    std::filesystem::remove(data.file("history.log"));
    const QelRun empty = qel({"history", "--json"});
    EXPECT_EQ(empty.exit, 0);
    EXPECT_TRUE(empty.err.empty()) << empty.err;
    EXPECT_TRUE(empty.document().at("entries").empty());
}

// On Windows 11 Home the lowest diagnostic level and the consumer-features policy are ignored, and 3D Viewer
// was never there: the check neither counts them in effect nor as drift, and says why.
TEST_F(Fleet, OnAHomeEditionWhatWindowsIgnoresIsNotCounted) {
    const char* const kCurrentVersion = "SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion";
    fake::setString(RegistryHive::HKLM, kCurrentVersion, "EditionID", L"Core");
    fake::setString(RegistryHive::HKLM, kCurrentVersion, "CurrentBuildNumber", L"22631");
    fake::toolMachine().packages.erase("Microsoft.Microsoft3DViewer");
    ASSERT_EQ(qel({"apply", "telemetry_allowtelemetry", "tailored_experiences"}).exit, 0);
    const std::vector<std::string> command = {"check",          "telemetry_allowtelemetry", "consumer_features",
                                              "remove_3d_viewer", "tailored_experiences",   "--json"};
    const QelRun run = qel(command);
    EXPECT_EQ(run.exit, 0) << run.out;
    const json document = run.document();
    EXPECT_EQ(document.at("compliant"), true);
    // In catalog order.
    EXPECT_EQ(verdicts(document), (std::vector<std::pair<std::string, std::string>>{
                                      {"telemetry_allowtelemetry", "null"},
                                      {"tailored_experiences", "true"},
                                      {"consumer_features", "null"},
                                      {"remove_3d_viewer", "null"}}));
    const json& telemetry = document.at("tweaks")[0];
    EXPECT_EQ(telemetry.at("state"), "applied") << "the value is there";
    EXPECT_EQ(telemetry.at("effect"), "noEffect");
    EXPECT_TRUE(telemetry.at("effectReason").get<std::string>().starts_with(
        "No effect on Windows 11 Home. Microsoft documents the diagnostic data level 0"))
        << telemetry;
    EXPECT_EQ(document.at("tweaks")[3].at("effect"), "notOnThisWindows");
    EXPECT_EQ(document.at("tweaks")[1].at("effect"), "honoured");
    EXPECT_FALSE(document.at("tweaks")[1].contains("effectReason"));

    const QelRun text = qel({"check", "telemetry_allowtelemetry", "remove_3d_viewer", "tailored_experiences"});
    EXPECT_EQ(text.out,
              "not checked  telemetry_allowtelemetry             no effect on Windows 11 Home\n"
              "in effect    tailored_experiences                 applied\n"
              "not checked  remove_3d_viewer                     not on this Windows\n"
              "In effect: all 1. 2 not honoured by Windows 11 Home, not checked.\n");
    // On Enterprise the same tweaks count.
    fake::setString(RegistryHive::HKLM, kCurrentVersion, "EditionID", L"Enterprise");
    EXPECT_EQ(qel({"check", "telemetry_allowtelemetry", "consumer_features"}).exit, 5) << "consumer_features is off";
}

// Windows shows the adapters' power saving to administrators only: without rights the state says so, and a
// check that needs it cannot be finished (exit 3); everything else reads as usual.
TEST_F(Fleet, ASettingOnlyAdministratorsMayReadMakesTheCheckNeedThem) {
    fake::setProcessElevated(false);
    const QelRun check = qel({"check", "nic_power_management_off", "tcp_ecn_off", "--json"});
    EXPECT_EQ(check.exit, 3);
    const json document = check.document();
    EXPECT_EQ(document.at("error").at("code"), "no_rights");
    EXPECT_EQ(document.at("compliant"), false);
    EXPECT_EQ(document.at("tweaks")[0].at("id"), "tcp_ecn_off");  // catalog order
    EXPECT_EQ(document.at("tweaks")[0].at("inEffect"), true);
    EXPECT_EQ(document.at("tweaks")[1].at("state"), "needsAdmin");
    EXPECT_EQ(document.at("tweaks")[1].at("inEffect"), nullptr);
    EXPECT_EQ(check.err,
              "qel check: 1 tweak can be read only with administrator rights; run qel from an elevated prompt.\n");
    const QelRun show = qel({"show", "nic_power_management_off", "--json"});
    EXPECT_EQ(show.exit, 0);
    EXPECT_EQ(show.document().at("tweaks")[0].at("state"), "needsAdmin");
    EXPECT_NE(qel({"check", "nic_power_management_off"}).out.find(
                  "cannot read  nic_power_management_off             needs administrator rights to be read\n"),
              std::string::npos);
    fake::setProcessElevated(true);
    EXPECT_EQ(qel({"check", "nic_power_management_off"}).exit, 5) << "read: an adapter may be powered down";
}

// A tool that succeeds and changes nothing (a policy or the edition overrides it): the batch reads the tweak
// again, and the apply is not passed off as done.
TEST_F(Fleet, AnApplyThatWindowsDoesNotReportInEffectExitsOne) {
    fake::toolMachine().ecnCapability = "enabled";
    fake::toolMachine().ignoring.insert("netsh");
    const QelRun apply = qel({"apply", "tcp_ecn_off", "tailored_experiences", "--json"});
    EXPECT_EQ(apply.exit, 1) << apply.out;
    const json document = apply.document();
    EXPECT_EQ(document.at("error").at("code"), "not_in_effect");
    EXPECT_EQ(document.at("error").at("message"), "1 tweak was applied, but Windows does not report it in effect");
    EXPECT_EQ(outcomesOf(document), (std::vector<std::pair<std::string, std::string>>{
                                        {"tailored_experiences", "applied"}, {"tcp_ecn_off", "notInEffect"}}));
    const json& ecn = document.at("tweaks")[1];
    EXPECT_EQ(ecn.at("message"), "Applied, but Windows does not report it in effect.");
    EXPECT_EQ(ecn.at("state"), "not_applied");
    EXPECT_EQ(ecn.at("history"), "written");
    // Its history line says so; the other's does not.
    const json history = qel({"history", "--json"}).document();
    ASSERT_EQ(history.at("entries").size(), 2u);
    EXPECT_EQ(history.at("entries")[0].at("id"), "tcp_ecn_off");
    EXPECT_EQ(history.at("entries")[0].at("note"), "not in effect");
    EXPECT_FALSE(history.at("entries")[1].contains("note"));
    EXPECT_NE(qel({"history"}).out.find("Disable TCP ECN Capability  (not in effect)\n"), std::string::npos);
    // A one-time action has nothing to read back, and is never judged so.
    EXPECT_EQ(qel({"apply", "flush_dns_reset_stack"}).exit, 0);
}

TEST_F(Fleet, TheVersionIsPrintedForPeopleAndScripts) {
    const QelRun text = qel({"--version"});
    EXPECT_EQ(text.exit, 0);
    EXPECT_EQ(text.out, "qel 1.1.0-beta\n");
    const QelRun json = qel({"--version", "--json"});
    EXPECT_EQ(json.exit, 0);
    EXPECT_EQ(json.document().at("version"), "1.1.0-beta");
    EXPECT_EQ(qel({"--version", "extra"}).exit, 2);
    // Every document carries it.
    EXPECT_EQ(qel({"list", "--json"}).document().at("version"), "1.1.0-beta");
}
