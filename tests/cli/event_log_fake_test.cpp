// The event an apply, revert or check leaves in the Application log, on the native stand-in of the log: one per
// run, its id and level by how the run ended, its inserts the summary, the tweaks, the account and the exit
// code; none for the read-only listings or with --no-event-log; and a log that cannot be written changes
// neither the report nor the exit code. The message texts are checked against the compiled table under Wine
// (qel_win32_test.cpp), and the reporting call through Wine's trace (tests/e2e/event_log_e2e.sh).
#include <fstream>
#include <regex>
#include <set>
#include <sstream>

#include "base/version.h"
#include "cli/fake_qel.h"
#include "cli/run_event.h"
#include "fakes/fake_tools.h"

namespace {

using namespace fakeqel;

class EventLog : public QelFixture {
protected:
    // Replaces the reg shell that the base fixture picks with the tool shell, so that tweaks
    // applied through commands, such as tcp_ecn_off, run on the tool machine that the cases below
    // adjust.
    EventLog() { fake::useToolShell(); }

    // The one event the run wrote.
    static EventRecord onlyEvent() {
        const std::vector<EventRecord>& events = fake::loggedEvents();
        // EXPECT rather than ASSERT, because a gtest ASSERT cannot be used in a function that
        // returns a value.
        EXPECT_EQ(events.size(), 1u);
        // With no event, this returns an empty record, so the field checks that follow fail and
        // report the mismatch instead of calling back() on an empty vector.
        return events.empty() ? EventRecord{} : events.back();
    }
};

// Reads the whole file as bytes; a path that cannot be opened gives an empty string, which the
// table test catches for the message file.
std::string fileText(const char* path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

}  // namespace

TEST_F(EventLog, EachApplyRevertAndCheckWritesOneEventSayingHowItEnded) {
    // The account insert of an elevated run; the "no rights" case expects the same text ending in
    // "not elevated" instead.
    const std::string account = "LAB\\pupil (S-1-5-21-1004336348-1177238915-682003330-1001), elevated";
    struct Case {
        const char* what;
        std::vector<std::string> args;
        std::function<void()> before;
        uint32_t id;
        EventLevel level;
        const char* summary;
        const char* ids;
        const char* exit;
    };
    // Each outcome has one row: information ids 1000–1010, warnings for drift and a busy lock,
    // errors for failures. The ids, levels and exit codes must match kRunEvents and what qel
    // returns.
    const Case cases[] = {
        {"applied",
         {"apply", "tailored_experiences", "feedback_notifications"},
         [] {},
         1000,
         EventLevel::Information,
         "Applied 2 of 2, 0 skipped (already applied).",
         "tailored_experiences, feedback_notifications",
         "0"},
        {"a dry run",
         {"revert", "tailored_experiences", "--dry-run"},
         [] {},
         1002,
         EventLevel::Information,
         "Dry run, nothing changed: 1 to revert, 0 skipped (not in effect).",
         "tailored_experiences",
         "0"},
        {"reverted",
         {"revert", "tailored_experiences"},
         [] {},
         1001,
         EventLevel::Information,
         "Reverted 1 of 1, 0 skipped (not in effect).",
         "tailored_experiences",
         "0"},
        {"in effect",
         {"check", "feedback_notifications"},
         [] {},
         1010,
         EventLevel::Information,
         "In effect: all 1.",
         "feedback_notifications",
         "0"},
        {"drift",
         {"check", "feedback_notifications", "tailored_experiences"},
         [] {},
         1011,
         EventLevel::Warning,
         "Drift: 1 of 2 not in effect.",
         "tailored_experiences, feedback_notifications",
         "5"},
        {"a tweak failed",
         {"apply", "telemetry_allowtelemetry"},
         [] { fake::setMachineHiveReadOnly(true); },
         1020,
         EventLevel::Error,
         "1 tweak failed; each entry says why",
         "telemetry_allowtelemetry",
         "1"},
        {"an apply Windows does not report in effect",
         {"apply", "tcp_ecn_off"},
         [] {
             // Windows reads ECN as enabled, and netsh is ignored, so the tool succeeds but the
             // read-back still finds the tweak not in effect. That gives id 1020 and exit 1.
             fake::toolMachine().ecnCapability = "enabled";
             fake::toolMachine().ignoring.insert("netsh");
         },
         1020,
         EventLevel::Error,
         "1 tweak was applied, but Windows does not report it in effect",
         "tcp_ecn_off",
         "1"},
        {"the lock busy",
         {"apply", "tailored_experiences", "--wait", "0"},
         [] { fake::setBatchLockHeldElsewhere(true); },
         1021,
         EventLevel::Warning,
         "another batch is running on this machine (waited 0 s; --wait SECONDS waits longer)",
         "tailored_experiences",
         "4"},
        {"no rights",
         {"apply", "telemetry_allowtelemetry"},
         [] { fake::setProcessElevated(false); },
         1022,
         EventLevel::Error,
         "administrator rights are needed for telemetry_allowtelemetry; run qel from an elevated prompt (Run as "
         "administrator)",
         "telemetry_allowtelemetry",
         "3"},
        {"an unknown id",
         {"check", "tailored_experiences", "no_such"},
         [] {},
         1023,
         EventLevel::Error,
         "unknown tweak id: \"no_such\" (qel list shows every id)",
         "tailored_experiences, no_such",
         "2"},
        {"bad arguments",
         {"revert", "--code", "--json"},
         [] {},
         1023,
         EventLevel::Error,
         "qel revert: --code needs a value",
         "(none)",
         "2"},
    };
    // Each case clears the log and resets the three switches that cases flip, so a read-only hive,
    // a held lock or a non-elevated process does not carry over into the next case.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fake::resetEventLog();
        fake::setProcessElevated(true);
        fake::setMachineHiveReadOnly(false);
        fake::setBatchLockHeldElsewhere(false);
        // The case's own setup runs after the resets, so it wins over them.
        c.before();
        const QelRun run = qel(c.args);
        EXPECT_EQ(std::to_string(run.exit), c.exit) << run.err;
        const EventRecord event = onlyEvent();
        EXPECT_EQ(event.id, c.id);
        EXPECT_EQ(event.level, c.level);
        // A failed ASSERT here ends the whole test, not just this case, and so the indexing below
        // never reads past the end.
        ASSERT_EQ(event.strings.size(), 5u);
        EXPECT_EQ(event.strings[0], c.summary);
        EXPECT_EQ(event.strings[1], c.ids);
        // Only the "no rights" case runs without elevation.
        const bool elevated = std::string(c.what) != "no rights";
        // Cutting 8 characters removes "elevated", leaving "…1001), ", and "not elevated" is then
        // appended.
        EXPECT_EQ(event.strings[2], elevated ? account : account.substr(0, account.size() - 8) + "not elevated");
        EXPECT_EQ(event.strings[3], c.exit);
        // The command is the first argument; in the "bad arguments" case it is "revert" even
        // though its options failed to parse.
        EXPECT_EQ(event.strings[4], "qel " + c.args.front() + ", version " + QEL_VERSION_TEXT);
    }
    fake::setBatchLockHeldElsewhere(false);
}

// The unknown command and the bad option with --no-event-log are run as well: without that flag, a
// bad argument would log id 1023, as the table above shows.
TEST_F(EventLog, ListingsWriteNoneAndNoEventLogTurnsItOff) {
    for (const auto& args : std::vector<std::vector<std::string>>{{"list"},
                                                                  {"show", "tailored_experiences"},
                                                                  {"export"},
                                                                  {"history"},
                                                                  {"--version"},
                                                                  {"frobnicate"},
                                                                  {"apply", "tailored_experiences", "--no-event-log"},
                                                                  {"check", "--bogus", "--no-event-log"}}) {
        // Exit codes are ignored here; only the absence of events is checked.
        qel(args);
    }
    EXPECT_TRUE(fake::loggedEvents().empty());
}

// A log that is full or switched off: standard error says so, and the report and exit code stay the run's.
TEST_F(EventLog, ALogThatCannotBeWrittenChangesNothingElse) {
    // Every write to the log fails from here until the switch is turned back off at the end of the
    // test.
    fake::setEventLogFailing(true);
    const QelRun run = qel({"apply", "tailored_experiences", "--json"});
    EXPECT_EQ(run.exit, 0);
    EXPECT_EQ(run.document().at("exitCode"), 0);
    EXPECT_FALSE(run.document().contains("error"));
    // Standard error holds only this line, so the log failure adds no error to the report.
    EXPECT_EQ(run.err, "qel apply: the event could not be written to the Application log.\n");
    // The tweak itself still took effect.
    EXPECT_EQ(state("tailored_experiences"), TweakState::Applied);
    fake::setEventLogFailing(false);
}

// The ids are one table: the message file has a text for each, and the fleet guide lists each with its level.
TEST(EventTable, EveryEventHasItsMessageAndItsLineInTheGuide) {
    const std::string messages = fileText(QEL_EVENT_MESSAGES_PATH);
    const std::string guide = fileText(QEL_FLEET_GUIDE_PATH);
    ASSERT_FALSE(messages.empty()) << QEL_EVENT_MESSAGES_PATH;
    std::set<uint32_t> compiled;
    // Each match captures the decimal number after "MessageId=", for example 1011 from
    // "MessageId=1011".
    const std::regex id("MessageId=(\\d+)");
    for (auto it = std::sregex_iterator(messages.begin(), messages.end(), id); it != std::sregex_iterator(); ++it) {
        compiled.insert(static_cast<uint32_t>(std::stoul((*it)[1])));
    }
    std::set<uint32_t> coded;
    // Each coded event must have a guide row whose first cells are its id and level, for example
    // "| 1011 | Warning |".
    for (const RunEventKind& kind : kRunEvents) {
        coded.insert(kind.id);
        const char* level = kind.level == EventLevel::Error     ? "Error"
                            : kind.level == EventLevel::Warning ? "Warning"
                                                                : "Information";
        EXPECT_NE(guide.find("| " + std::to_string(kind.id) + " | " + level + " |"), std::string::npos)
            << kind.id << " with its level is missing from the fleet guide's table";
    }
    // Set equality fails both for a message with no coded event and for a coded event with no
    // message; a repeated id counts once.
    EXPECT_EQ(compiled, coded);
}
