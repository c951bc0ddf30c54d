// States that settle, on the native stand-ins: two tweaks that set one thing differently are refused before
// anything runs; a tweak whose target is not on this machine is skipped by apply and not counted by check;
// and a revert whose undo records cannot be read runs nothing and leaves the record file as it is.
#include <filesystem>

#include "cli/fake_qel.h"
#include "cli/json_contract.h"
#include "engine/apply.h"
#include "fakes/fake_tools.h"
#include "store/history_texts.h"

namespace {

using namespace fakeqel;

constexpr char kTailoredKey[] = "Software\\Policies\\Microsoft\\Windows\\CloudContent";
constexpr char kTailoredValue[] = "DisableTailoredExperiencesWithDiagnosticData";

class Settle : public QelFixture {
protected:
    Settle() { fake::useToolShell(); }
};

}  // namespace

TEST_F(Settle, TweaksThatSetTheSameThingDifferentlyAreRefusedBeforeAnythingRuns) {
    fake::addService("SysMain", 2);
    const std::vector<std::vector<std::string>> lines = {
        {"apply", "sysmain_manual", "disable_sysmain_ssd", "tailored_experiences", "--json"},
        {"apply", "--code", "qelset:x:disable_sysmain_ssd,sysmain_manual", "--dry-run", "--json"},
        {"check", "--code", "qelset:x:sysmain_manual,disable_sysmain_ssd", "--json"},
        {"revert", "sysmain_manual", "disable_sysmain_ssd", "--json"},
    };
    for (const auto& args : lines) {
        SCOPED_TRACE(testing::PrintToString(args));
        const QelRun run = qel(args);
        EXPECT_EQ(run.exit, 2);
        const json document = run.document();
        EXPECT_EQ(document.at("error").at("code"), "conflicting_tweaks");
        EXPECT_EQ(document.at("error").at("message"),
                  "disable_sysmain_ssd and sysmain_manual set service SysMain differently; name one of them");
        EXPECT_EQ(contract::problems(document, "error"), std::vector<std::string>{});
        EXPECT_NE(run.err.find("disable_sysmain_ssd and sysmain_manual"), std::string::npos) << run.err;
    }
    EXPECT_EQ(fake::serviceStartType("SysMain"), 2);
    EXPECT_EQ(state("tailored_experiences"), TweakState::NotApplied);
    EXPECT_TRUE(historyTexts().empty());
    EXPECT_EQ(batchesStarted, 0);
    // Each alone is fine, and show only describes.
    EXPECT_EQ(qel({"apply", "sysmain_manual"}).exit, 0);
    EXPECT_EQ(qel({"show", "sysmain_manual", "disable_sysmain_ssd"}).exit, 0);
}

// Applied one after the other (each alone is allowed), the second takes the first one's place: its row says
// so, and check --applied counts only the one in effect. Before, the history still named the first as
// applied, and every check --applied found it drifted for ever.
TEST_F(Settle, ATweakThatTookAnotherOnesPlaceIsTheOneChecked) {
    fake::addService("SysMain", 2);
    ASSERT_EQ(qel({"apply", "sysmain_manual"}).exit, 0);
    const json applied = qel({"apply", "disable_sysmain_ssd", "--json"}).document();
    EXPECT_EQ(entryOf(applied, "disable_sysmain_ssd").at("outcome"), "applied");
    EXPECT_NE(entryOf(applied, "disable_sysmain_ssd").at("message").get<std::string>().find("in place of"),
              std::string::npos)
        << applied.dump();
    EXPECT_EQ(fake::serviceStartType("SysMain"), 4);
    const QelRun check = qel({"check", "--applied", "--json"});
    EXPECT_EQ(check.exit, 0) << check.out;
    const json document = check.document();
    std::vector<std::string> checked;
    for (const json& entry : document.at("tweaks")) {
        checked.push_back(entry.at("id"));
    }
    EXPECT_EQ(checked, std::vector<std::string>{"disable_sysmain_ssd"});
    // Reverting it brings back what was there before either: Automatic.
    EXPECT_EQ(qel({"revert", "disable_sysmain_ssd"}).exit, 0);
    EXPECT_EQ(fake::serviceStartType("SysMain"), 2);
}

// The Fax service deleted from this machine: nothing to apply, nothing to check, and the document says why.
TEST_F(Settle, ATweakWhoseServiceIsNotHereIsNotApplicable) {
    const std::string reason = "Not on this machine: the service Fax does not exist here.";
    const QelRun apply = qel({"apply", "fax_manual", "tailored_experiences", "--json"});
    EXPECT_EQ(apply.exit, 0) << apply.err << apply.out;
    const json applied = apply.document();
    EXPECT_EQ(entryOf(applied, "fax_manual").at("outcome"), "skipped");
    EXPECT_EQ(entryOf(applied, "fax_manual").at("message"), reason);
    EXPECT_EQ(entryOf(applied, "fax_manual").at("notApplicable"), reason);
    EXPECT_EQ(entryOf(applied, "fax_manual").at("state"), "unknown") << "schema 1's words";
    EXPECT_EQ(entryOf(applied, "tailored_experiences").at("notApplicable"), nullptr);
    EXPECT_EQ(historyTexts(), std::vector<std::string>{"apply tailored_experiences"});

    const QelRun check = qel({"check", "fax_manual", "tailored_experiences", "--json"});
    EXPECT_EQ(check.exit, 0) << "not drift";
    const json checked = check.document();
    EXPECT_EQ(entryOf(checked, "fax_manual").at("inEffect"), nullptr);
    EXPECT_EQ(entryOf(checked, "fax_manual").at("notApplicable"), reason);
    EXPECT_EQ(entryOf(checked, "fax_manual").at("settings"),
              json::array({json{{"setting", "service Fax"}, {"found", "(missing)"}, {"wanted", "Disabled"}}}));
    EXPECT_EQ(checked.at("compliant"), true);
    EXPECT_EQ(contract::problems(checked, "check"), std::vector<std::string>{});
    const QelRun text = qel({"check", "fax_manual", "tailored_experiences"});
    EXPECT_NE(text.out.find("n/a          fax_manual                           " + reason + "\n"), std::string::npos)
        << text.out;
    EXPECT_NE(text.out.find("In effect: all 1. 1 not on this machine.\n"), std::string::npos) << text.out;
    EXPECT_EQ(qel({"revert", "fax_manual"}).exit, 0);

    // Once the service is there, it counts again.
    fake::addService("Fax", 2);
    EXPECT_EQ(qel({"check", "fax_manual"}).exit, 5);
    EXPECT_EQ(qel({"apply", "fax_manual"}).exit, 0);
    EXPECT_EQ(fake::serviceStartType("Fax"), 4);
}

// Scheduled tasks none of which this edition has: skipped and not counted either.
TEST_F(Settle, TasksNoneOfWhichAreHereAreNotApplicable) {
    fake::toolMachine().tasks.clear();
    const json checked = qel({"check", "telemetry_scheduled_tasks", "--json"}).document();
    EXPECT_EQ(checked.at("exitCode"), 0);
    EXPECT_EQ(entryOf(checked, "telemetry_scheduled_tasks").at("notApplicable"),
              "Not on this machine: none of its scheduled tasks exists here.");
    const json applied = qel({"apply", "telemetry_scheduled_tasks", "--json"}).document();
    EXPECT_EQ(applied.at("exitCode"), 0);
    EXPECT_EQ(entryOf(applied, "telemetry_scheduled_tasks").at("outcome"), "skipped");
}

// The values a revert would put back are kept only in the undo records: with the file unreadable (a folder in
// its place), the revert runs nothing, leaves the file as it is, and says why with exit 1. Before, it fell
// back to the catalog's value (the history says it was applied) and exited 0: the earlier value was lost.
TEST_F(Settle, ARevertWhoseUndoRecordsCannotBeReadFailsClosed) {
    fake::setDword(RegistryHive::HKCU, kTailoredKey, kTailoredValue, 7);  // what the machine had before
    ASSERT_EQ(qel({"apply", "tailored_experiences"}).exit, 0);
    ASSERT_TRUE(data.exists("undo.txt"));
    std::filesystem::remove(data.file("undo.txt"));
    std::filesystem::create_directories(data.file("undo.txt") / "kept");

    for (const bool dryRun : {true, false}) {
        SCOPED_TRACE(dryRun ? "dry run" : "revert");
        std::vector<std::string> args = {"revert", "tailored_experiences", "--json"};
        if (dryRun) {
            args.push_back("--dry-run");
        }
        const QelRun run = qel(args);
        EXPECT_EQ(run.exit, 1) << run.out;
        const json document = run.document();
        EXPECT_EQ(document.at("error").at("code"), "undo_records_unreadable");
        EXPECT_EQ(entryOf(document, "tailored_experiences").at("outcome"), dryRun ? "not_run" : "failed");
        EXPECT_EQ(entryOf(document, "tailored_experiences").at("message"),
                  "Nothing changed: the undo record file (undo.txt) cannot be read.");
        EXPECT_EQ(entryOf(document, "tailored_experiences").at("restored"), nullptr);
        EXPECT_EQ(contract::problems(document, "revert"), std::vector<std::string>{});
        EXPECT_EQ(fake::value(RegistryHive::HKCU, kTailoredKey, kTailoredValue)->dword, 1u) << "nothing changed";
        EXPECT_TRUE(std::filesystem::is_directory(data.file("undo.txt") / "kept")) << "the file is as it was";
        EXPECT_EQ(historyTexts(), std::vector<std::string>{"apply tailored_experiences"});
    }
    // A tweak whose record lives in the readable machine-wide file still reverts.
    ASSERT_EQ(qel({"apply", "telemetry_allowtelemetry"}).exit, 0);
    EXPECT_EQ(qel({"revert", "telemetry_allowtelemetry"}).exit, 0);

    // Asked for by name: Windows' usual value, the unread file left alone.
    const QelRun usual = qel({"revert", "tailored_experiences", "--use-default", "--json"});
    EXPECT_EQ(usual.exit, 0) << usual.out;
    EXPECT_EQ(entryOf(usual.document(), "tailored_experiences").at("restored"), "catalog");
    EXPECT_EQ(state("tailored_experiences"), TweakState::NotApplied);
    EXPECT_TRUE(std::filesystem::is_directory(data.file("undo.txt") / "kept"));
}
