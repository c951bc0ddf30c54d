// What a manager collects from qel, on the native stand-ins: the head of every document (where, as whom and
// when it ran), what each setting holds and should hold, the dry run's change lines (the review's own), the
// installer exit codes, codes from a newer version with --skip-unknown, and the argument errors a script
// with an empty variable makes.
#include <filesystem>
#include <functional>

#include "catalog/tweak_settings.h"
#include "cli/fake_qel.h"
#include "cli/json_contract.h"
#include "engine/apply.h"
#include "fakes/fake_tools.h"
#include "store/history_texts.h"

namespace {

using namespace fakeqel;

constexpr char kTelemetryKey[] = "SOFTWARE\\Policies\\Microsoft\\Windows\\DataCollection";
constexpr char kTelemetrySetting[] = "HKLM\\SOFTWARE\\Policies\\Microsoft\\Windows\\DataCollection\\AllowTelemetry";

class Reports : public QelFixture {
protected:
    Reports() { fake::useToolShell(); }
};

json setting(const std::string& name, const std::string& found, const std::string& wanted) {
    return json{{"setting", name}, {"found", found}, {"wanted", wanted}};
}

}  // namespace

TEST_F(Reports, EveryDocumentSaysWhereAsWhomAndWhenItRan) {
    const std::vector<std::vector<std::string>> lines = {
        {"list", "--json"},    {"check", "diagtrack_service", "--json"}, {"apply", "--json"}, {"--version", "--json"},
        {"history", "--json"},
    };
    for (const auto& args : lines) {
        SCOPED_TRACE(testing::PrintToString(args));
        const json document = qel(args).document();
        EXPECT_EQ(document.at("computer"), (json{{"netbiosName", "PC01"}, {"dnsName", "pc01.lab.example"}}));
        EXPECT_EQ(document.at("account"),
                  (json{{"name", "LAB\\pupil"}, {"sid", "S-1-5-21-1004336348-1177238915-682003330-1001"}}));
        EXPECT_EQ(document.at("elevated"), true);
        EXPECT_EQ(document.at("exitCodes"), "qel");
        EXPECT_LE(document.at("startedAt").get<std::string>(), document.at("finishedAt").get<std::string>());
        EXPECT_GE(document.at("durationMs"), 0);
        EXPECT_LT(document.at("durationMs"), 60000);
    }

    // What the system would not say is null, never a guess; elevation is the process's own.
    fake::setProcessElevated(false);
    fake::setRunIdentity(RunIdentity{});
    const json unknown = qel({"list", "--category", "Startup", "--json"}).document();
    EXPECT_EQ(unknown.at("computer"), (json{{"netbiosName", nullptr}, {"dnsName", nullptr}}));
    EXPECT_EQ(unknown.at("account"), (json{{"name", nullptr}, {"sid", nullptr}}));
    EXPECT_EQ(unknown.at("elevated"), false);
    EXPECT_EQ(contract::problems(unknown, "list"), std::vector<std::string>{});
}

TEST(UtcText, IsIso8601InUtcWithMilliseconds) {
    using namespace std::chrono;
    const sys_days day = year{2026} / December / 13;
    EXPECT_EQ(utcText(day + hours(6) + minutes(37) + seconds(10) + milliseconds(123)), "2026-12-13T06:37:10.123Z");
    EXPECT_EQ(utcText(sys_days(year{2000} / January / 1)), "2000-01-01T00:00:00.000Z");
}

// check and show give, per setting, what the machine holds and what the tweak wants there: a value set back
// by hand shows as the number it now holds.
TEST_F(Reports, CheckAndShowSayWhatEachSettingHoldsAndShouldHold) {
    fake::setDword(RegistryHive::HKLM, kTelemetryKey, "AllowTelemetry", 3);
    fake::addService("DiagTrack", 2);
    fake::toolMachine().ecnCapability = "enabled";
    const json check =
        qel({"check", "telemetry_allowtelemetry", "diagtrack_service", "tcp_ecn_off", "--json"}).document();
    EXPECT_EQ(entryOf(check, "telemetry_allowtelemetry").at("settings"),
              json::array({setting(kTelemetrySetting, "3", "0")}));
    EXPECT_EQ(entryOf(check, "diagtrack_service").at("settings"),
              json::array({setting("service DiagTrack", "Automatic", "Disabled")}));
    EXPECT_EQ(entryOf(check, "tcp_ecn_off").at("settings"),
              json::array({setting("TCP setting ecncapability", "enabled", "disabled")}));

    // A string value shows in quotes; one that cannot be read says so.
    fake::setString(RegistryHive::HKLM, kTelemetryKey, "AllowTelemetry", L"zero");
    const json show = qel({"show", "telemetry_allowtelemetry", "flush_dns_reset_stack", "--json"}).document();
    EXPECT_EQ(entryOf(show, "telemetry_allowtelemetry").at("settings"),
              json::array({setting(kTelemetrySetting, "\"zero\"", "0")}));
    EXPECT_EQ(entryOf(show, "flush_dns_reset_stack").at("settings"), json::array()) << "a one-time action sets nothing";
    EXPECT_EQ(contract::problems(show, "show"), std::vector<std::string>{});
    fake::setRegistryBroken(true);
    EXPECT_EQ(entryOf(qel({"check", "telemetry_allowtelemetry", "--json"}).document(), "telemetry_allowtelemetry")
                  .at("settings"),
              json::array({setting(kTelemetrySetting, "(unreadable)", "0")}));
}

// A dry run carries, per tweak, the review's own lines: every setting as it is and as it would be, and for a
// revert where the values come from. The same function builds the window's review rows.
TEST_F(Reports, ADryRunCarriesTheReviewsChangeLines) {
    fake::setDword(RegistryHive::HKLM, kTelemetryKey, "AllowTelemetry", 3);
    const QelRun dry = qel({"apply", "telemetry_allowtelemetry", "diagtrack_service", "--dry-run", "--json"});
    ASSERT_EQ(dry.exit, 0) << dry.err;
    const json document = dry.document();
    EXPECT_EQ(entryOf(document, "telemetry_allowtelemetry").at("changes"),
              json::array({std::string(kTelemetrySetting) + ": 3 -> 0"}));
    EXPECT_EQ(entryOf(document, "diagtrack_service").at("changes"),
              json::array({"service DiagTrack: Automatic -> Disabled"}));
    EXPECT_EQ(contract::problems(document, "apply"), std::vector<std::string>{});
    const QelRun text = qel({"apply", "telemetry_allowtelemetry", "--dry-run"});
    EXPECT_NE(
        text.out.find("would apply  telemetry_allowtelemetry\n    " + std::string(kTelemetrySetting) + ": 3 -> 0\n"),
        std::string::npos)
        << text.out;

    // After the apply, a revert's dry run puts back the 3 that was there, and says so.
    ASSERT_EQ(qel({"apply", "telemetry_allowtelemetry"}).exit, 0);
    const json revert = qel({"revert", "telemetry_allowtelemetry", "--dry-run", "--json"}).document();
    const json changes = entryOf(revert, "telemetry_allowtelemetry").at("changes");
    ASSERT_EQ(changes.size(), 2u) << changes;
    EXPECT_EQ(changes[0], std::string(kTelemetrySetting) + ": 0 -> 3");
    EXPECT_TRUE(changes[1].get<std::string>().starts_with("Puts back the value from before it was applied (20"))
        << changes[1];
    EXPECT_EQ(entryOf(revert, "telemetry_allowtelemetry").at("outcome"), "would_revert");
    // Never applied here: the revert would skip it, and the dry run says so instead of "would revert".
    fake::addService("DiagTrack", 4);
    const json never = qel({"revert", "diagtrack_service", "--dry-run", "--json"}).document();
    EXPECT_EQ(entryOf(never, "diagtrack_service").at("outcome"), "skipped");
    EXPECT_EQ(entryOf(never, "diagtrack_service").at("message"), "Nothing to restore: this was never applied here.");
    // A real run carries no change lines.
    EXPECT_FALSE(
        entryOf(qel({"apply", "diagtrack_service", "--json"}).document(), "diagtrack_service").contains("changes"));
}

// --exit-codes installer: the codes endpoint managers act on, for each outcome; the document's exitCode is the
// process's, and says which convention it is in.
TEST_F(Reports, InstallerExitCodesMapEveryOutcome) {
    struct Case {
        const char* what;
        std::vector<std::string> args;
        std::function<void()> before;
        int qelExit;
        int installerExit;
    };
    const Case cases[] = {
        {"done", {"apply", "tailored_experiences"}, [] {}, 0, 0},
        {"done, a restart needed", {"apply", "low_level_hooks_timeout"}, [] {}, 0, 3010},
        {"nothing to do, no restart", {"apply", "low_level_hooks_timeout"}, [] {}, 0, 0},
        {"lock busy",
         {"revert", "tailored_experiences", "--wait", "0"},
         [] { fake::setBatchLockHeldElsewhere(true); },
         4,
         1618},
        {"bad arguments", {"apply", "--code", "--json"}, [] {}, 2, 1603},
        {"no rights", {"apply", "telemetry_allowtelemetry"}, [] { fake::setProcessElevated(false); }, 3, 1603},
        {"a tweak failed", {"apply", "telemetry_allowtelemetry"}, [] { fake::setMachineHiveReadOnly(true); }, 1, 1603},
        {"drift", {"check", "feedback_notifications"}, [] {}, 5, 1603},
        {"in effect", {"check", "tailored_experiences"}, [] {}, 0, 0},
    };
    for (const bool installer : {false, true}) {
        // The same machine for both conventions.
        fake::resetSystem();
        fake::addService("DiagTrack", 2);
        std::filesystem::remove(data.file("history.log"));
        std::filesystem::remove(data.file("undo.txt"));
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.what) + (installer ? ", installer" : ", qel"));
            fake::setProcessElevated(true);
            fake::setBatchLockHeldElsewhere(false);
            fake::setMachineHiveReadOnly(false);
            c.before();
            std::vector<std::string> args = c.args;
            if (installer) {
                args.insert(args.begin() + 1, {"--exit-codes", "installer"});
            }
            args.push_back("--json");
            const QelRun run = qel(args);
            EXPECT_EQ(run.exit, installer ? c.installerExit : c.qelExit) << run.err << run.out;
            const json document = run.document();
            EXPECT_EQ(document.at("exitCode"), run.exit);
            EXPECT_EQ(document.at("exitCodes"), installer ? "installer" : "qel");
            EXPECT_EQ(
                contract::problems(document, document.contains("tweaks") ? document.at("command").get<std::string>()
                                                                         : std::string("error")),
                std::vector<std::string>{});
        }
    }
    fake::setBatchLockHeldElsewhere(false);
}

// A code from a newer version: refused whole by default; with --skip-unknown the unknown ids are a warning
// and the rest runs.
TEST_F(Reports, SkipUnknownLeavesOutIdsThisVersionDoesNotKnow) {
    const std::string code = "qelset:lab:tailored_experiences,from_a_later_version";
    const QelRun refused = qel({"apply", "--code", code, "--json"});
    EXPECT_EQ(refused.exit, 2);
    EXPECT_EQ(refused.document().at("error").at("code"), "unknown_id");
    EXPECT_TRUE(historyTexts().empty());

    const QelRun skipped = qel({"apply", "--code", code, "--skip-unknown", "--json"});
    EXPECT_EQ(skipped.exit, 0) << skipped.err;
    const json document = skipped.document();
    EXPECT_EQ(document.at("unknownIds"), json::array({"from_a_later_version"}));
    EXPECT_EQ(entryOf(document, "tailored_experiences").at("outcome"), "applied");
    EXPECT_NE(skipped.err.find("left out, as --skip-unknown asks: \"from_a_later_version\""), std::string::npos)
        << skipped.err;
    EXPECT_EQ(historyTexts(), std::vector<std::string>{"apply tailored_experiences"});

    const json check = qel({"check", "--code", code, "--skip-unknown", "--json"}).document();
    EXPECT_EQ(check.at("exitCode"), 0);
    EXPECT_EQ(check.at("unknownIds"), json::array({"from_a_later_version"}));

    // Nothing known left: not an empty set that passes for done.
    const QelRun nothing = qel({"check", "--code", "qelset:lab:a_later_one,another", "--skip-unknown", "--json"});
    EXPECT_EQ(nothing.exit, 2);
    EXPECT_EQ(nothing.document().at("error").at("code"), "unknown_id");
}

// Each value option followed by --json (an empty PowerShell variable) is a missing value: exit 2, and the
// document asked for, of the command named.
TEST_F(Reports, JsonAfterAValueOptionGivesTheErrorDocument) {
    const std::vector<std::vector<std::string>> lines = {
        {"check", "--code", "--json"},  {"check", "--code-file", "--json"}, {"apply", "--preset", "--json"},
        {"export", "--name", "--json"}, {"list", "--category", "--json"},   {"revert", "x", "--wait", "--json"},
    };
    for (const auto& args : lines) {
        SCOPED_TRACE(testing::PrintToString(args));
        const QelRun run = qel(args);
        EXPECT_EQ(run.exit, 2);
        const json document = run.document();
        EXPECT_EQ(document.at("error").at("code"), "bad_arguments");
        EXPECT_EQ(document.at("command"), args.front());
        EXPECT_EQ(contract::problems(document, "error"), std::vector<std::string>{});
        EXPECT_EQ(run.out.find("qelset:--json"), std::string::npos);
    }
    EXPECT_EQ(qel({"--json", "list", "--category", "Startup"}).document().at("command"), "list");

    const QelRun help = qel({"check", "--help", "--json"});
    EXPECT_EQ(help.exit, 0);
    const json document = help.document();
    EXPECT_EQ(document.at("command"), "check");
    EXPECT_EQ(contract::problems(document, "help"), std::vector<std::string>{});
    EXPECT_EQ(document.at("help").at("exitCodes").size(), 6u);
    EXPECT_EQ(qel({"--help", "--json"}).document().at("command"), nullptr);
}

// An id with a byte that is not UTF-8 (a code file in a code page) reads the same on standard error and in the
// document: \xE9, never a replacement character in one and the raw byte in the other.
TEST_F(Reports, AByteThatIsNotUtf8ShowsTheSameOnStandardErrorAndInJson) {
    const QelRun run =
        qel({"check", "--code-file", "-", "--json"}, std::string("qelset:x:caf\xE9,tailored_experiences"));
    EXPECT_EQ(run.exit, 2);
    const json document = run.document();
    EXPECT_EQ(document.at("unknownIds"), json::array({"caf\\xE9"}));
    EXPECT_NE(document.at("error").at("message").get<std::string>().find("\"caf\\xE9\""), std::string::npos)
        << document.dump();
    EXPECT_NE(run.err.find("\"caf\\xE9\""), std::string::npos) << run.err;
    EXPECT_EQ(run.out.find("\\ufffd"), std::string::npos) << run.out;
    // Valid UTF-8 stays itself.
    const QelRun accented = qel({"show", "caf\xC3\xA9", "--json"});
    EXPECT_EQ(accented.document().at("unknownIds"), json::array({"caf\xC3\xA9"}));
}
