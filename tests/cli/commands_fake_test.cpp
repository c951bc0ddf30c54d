// qel's commands on the native stand-ins: the real catalog, the in-memory registry and service manager, the
// catalog's reg lines run by the stand-in shell, a scripted System Restore, elevation and batch lock, and a
// real history log, presets file and restore-point timestamp in a temporary data folder.
#include "cli/fake_qel.h"
#include "engine/apply.h"
#include "engine/read_back.h"
#include "fakes/fake_tools.h"
#include "store/history_log.h"
#include "store/history_texts.h"

namespace {

using namespace fakeqel;

// (id, outcome) of every tweak of a batch document, in its order.
std::vector<std::pair<std::string, std::string>> outcomes(const json& document) {
    std::vector<std::pair<std::string, std::string>> list;
    for (const json& t : document.at("tweaks")) {
        list.emplace_back(t.at("id").get<std::string>(), t.at("outcome").get<std::string>());
    }
    return list;
}

class Qel : public QelFixture {
protected:
    // Nothing at all was changed, asked for or written.
    void expectUntouched() const {
        EXPECT_TRUE(fake::processCalls().empty());
        EXPECT_TRUE(fake::restorePointRequests().empty());
        EXPECT_TRUE(historyTexts().empty());
        EXPECT_EQ(state("tailored_experiences"), TweakState::NotApplied);
        EXPECT_EQ(state("telemetry_allowtelemetry"), TweakState::NotApplied);
        EXPECT_EQ(batchesStarted, 0);
    }
};

}  // namespace

TEST_F(Qel, ListGivesEveryTweakInCatalogOrderWithTheStateTheMachineHasNow) {
    ASSERT_TRUE(writeRegistryData(tweak("tailored_experiences"), tweak("tailored_experiences").enabledData));
    fake::addService("SysMain", 3);

    const QelRun all = qel({"list", "--json"});
    ASSERT_EQ(all.exit, 0) << all.err;
    const json tweaks = all.document().at("tweaks");
    ASSERT_EQ(tweaks.size(), catalog.tweaks.size());
    for (size_t i = 0; i < catalog.tweaks.size(); ++i) {
        const Tweak& t = catalog.tweaks[i];
        EXPECT_EQ(tweaks[i].at("id"), t.id);
        EXPECT_EQ(tweaks[i].at("title"), t.title);
        EXPECT_EQ(tweaks[i].at("category"), categoryName(t.category));
        EXPECT_EQ(tweaks[i].at("needsAdmin"), needsElevation(t));
        // Registry values and services as detection reads them; the rest as the read-back pass does (the
        // stand-ins' Task Scheduler and power scheme answer, their PowerShell does not run here). A target
        // the machine does not have is not applicable here: its state word stays "unknown".
        const char* expected[] = {"unknown", "applied", "not_applied", "unknown", "needsAdmin", "unknown"};
        const TweakState read = hasReadBack(t) ? readBack(t).state : detectState(t);
        EXPECT_EQ(tweaks[i].at("state"), expected[static_cast<int>(read)]) << t.id;
    }
    EXPECT_EQ(tweaks[static_cast<size_t>(catalog.indexOf("tailored_experiences"))].at("state"), "applied");
    EXPECT_EQ(tweaks[static_cast<size_t>(catalog.indexOf("sysmain_manual"))].at("state"), "applied");
    EXPECT_EQ(tweaks[static_cast<size_t>(catalog.indexOf("diagtrack_service"))].at("state"), "not_applied");

    const json debloat = qel({"list", "--category", "bloatware", "--json"}).document();
    for (const json& t : debloat.at("tweaks")) {
        EXPECT_EQ(t.at("category"), "Debloat");
    }
    EXPECT_FALSE(debloat.at("tweaks").empty());

    // For people: a header, then one line per tweak with its id, rights and state.
    const QelRun text = qel({"list", "--category", "Privacy"});
    EXPECT_TRUE(text.out.starts_with("ID ")) << text.out;
    EXPECT_NE(text.out.find("\ntailored_experiences "), std::string::npos);
    // A user policy needs rights like a machine-wide value; the account's other values do not.
    EXPECT_NE(text.out.find("\ntailored_experiences                 Privacy     admin  applied "), std::string::npos)
        << text.out;
    EXPECT_NE(text.out.find("\nfeedback_notifications               Privacy     user   not applied "), std::string::npos)
        << text.out;
    EXPECT_EQ(text.out.find("sysmain_manual"), std::string::npos);
}

TEST_F(Qel, ShowGivesTheReviewListsChangeLines) {
    const QelRun run = qel({"show", "telemetry_allowtelemetry", "diagtrack_service", "--json"});
    ASSERT_EQ(run.exit, 0) << run.err;
    const json tweaks = run.document().at("tweaks");
    ASSERT_EQ(tweaks.size(), 2u);
    EXPECT_EQ(tweaks[0].at("change"), describeChange(tweak("telemetry_allowtelemetry")));
    EXPECT_EQ(tweaks[1].at("change"), "service DiagTrack:  start  Automatic -> Disabled");
    EXPECT_NE(qel({"show", "diagtrack_service"}).out.find("    service DiagTrack:  start  Automatic -> Disabled\n"),
              std::string::npos);
}

TEST_F(Qel, ApplyRunsInCatalogOrderSkipsWhatIsAlreadyAppliedAndLogsEachSuccess) {
    ASSERT_TRUE(writeRegistryData(tweak("feedback_notifications"), tweak("feedback_notifications").enabledData));
    const QelRun run = qel({"apply", "diagtrack_service", "feedback_notifications", "tailored_experiences",
                            "telemetry_allowtelemetry", "tailored_experiences", "--json"});
    ASSERT_EQ(run.exit, 0) << run.err;
    const json document = run.document();
    EXPECT_EQ(outcomes(document), (std::vector<std::pair<std::string, std::string>>{
                                      {"telemetry_allowtelemetry", "applied"},
                                      {"diagtrack_service", "applied"},
                                      {"tailored_experiences", "applied"},
                                      {"feedback_notifications", "skipped"},
                                  }));
    for (const json& t : document.at("tweaks")) {
        EXPECT_EQ(t.at("state"), "applied") << t;  // read again after the batch
    }
    EXPECT_EQ(document.at("tweaks")[3].at("message"), "Already applied.");
    EXPECT_EQ(document.at("restorePoint"), "unavailable");
    EXPECT_EQ(document.at("exitCode"), 0);
    EXPECT_EQ(historyTexts(), (std::vector<std::string>{"apply telemetry_allowtelemetry", "apply diagtrack_service",
                                                        "apply tailored_experiences"}));
    EXPECT_EQ(fake::restorePointRequests(), std::vector<std::wstring>{L"Qel Free Ruzideruz - before applying tweaks"});
    // The lock was free: taken at once, with nothing to say on standard error.
    EXPECT_EQ(fake::batchLockWaits(), std::vector<std::chrono::milliseconds>{std::chrono::milliseconds(0)});
    EXPECT_TRUE(run.err.empty()) << run.err;
    EXPECT_EQ(batchesStarted, 1);

    // Everything already in the requested state: decided under the lock, nothing runs, no restore point,
    // nothing logged.
    fake::clearProcessCalls();
    const QelRun again = qel({"apply", "tailored_experiences", "feedback_notifications"});
    EXPECT_EQ(again.exit, 0);
    EXPECT_TRUE(fake::processCalls().empty());
    EXPECT_EQ(fake::restorePointRequests().size(), 1u);
    EXPECT_EQ(historyTexts().size(), 3u);
    EXPECT_NE(again.out.find("skipped      tailored_experiences                 Already applied.\n"), std::string::npos)
        << again.out;
    EXPECT_NE(again.out.find("Restore point: not requested\nApplied 0 of 0, 2 skipped (already applied).\n"),
              std::string::npos)
        << again.out;
}

TEST_F(Qel, RevertSkipsWhatIsNotInEffectAndAsksForItsOwnRestorePoint) {
    fake::setRestorePointReply({true, true, 0});
    ASSERT_EQ(qel({"apply", "tailored_experiences"}).exit, 0);
    const QelRun run = qel({"revert", "tailored_experiences", "feedback_notifications"});
    ASSERT_EQ(run.exit, 0) << run.err;
    EXPECT_NE(run.out.find("reverted     tailored_experiences"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("skipped      feedback_notifications               Not in effect.\n"), std::string::npos);
    // The shared once-a-day throttle: the second batch did not ask System Restore again, yet counts as set.
    EXPECT_NE(run.out.find("Restore point: set\nReverted 1 of 1, 1 skipped (not in effect).\n"), std::string::npos)
        << run.out;
    EXPECT_EQ(fake::restorePointRequests().size(), 1u);
    EXPECT_EQ(data.size("lastrp.dat"), 8u);
    EXPECT_EQ(historyTexts(), (std::vector<std::string>{"apply tailored_experiences", "revert tailored_experiences"}));
    EXPECT_EQ(state("tailored_experiences"), TweakState::NotApplied);
}

TEST_F(Qel, ADryRunSaysWhatWouldChangeAndChangesNothing) {
    const QelRun run = qel({"apply", "tailored_experiences", "telemetry_allowtelemetry", "--dry-run", "--json"});
    ASSERT_EQ(run.exit, 0) << run.err;
    EXPECT_EQ(outcomes(run.document()), (std::vector<std::pair<std::string, std::string>>{
                                            {"telemetry_allowtelemetry", "would_apply"},
                                            {"tailored_experiences", "would_apply"},
                                        }));
    EXPECT_EQ(run.document().at("restorePoint"), "not_requested");
    EXPECT_TRUE(fake::batchLockWaits().empty());
    expectUntouched();
    EXPECT_FALSE(data.exists("lastrp.dat"));
}

TEST_F(Qel, WithoutAdministratorRightsOnlyTheTweaksThatNeedThemStopTheBatch) {
    fake::setProcessElevated(false);
    // A machine-wide tweak among per-user ones: exit 3, the message names it and the elevated prompt, and
    // nothing at all has changed, not even the per-user tweak. The program never relaunches itself.
    const QelRun refused = qel({"apply", "feedback_notifications", "telemetry_allowtelemetry"});
    EXPECT_EQ(refused.exit, 3);
    EXPECT_NE(refused.err.find("telemetry_allowtelemetry"), std::string::npos) << refused.err;
    EXPECT_EQ(refused.err.find("feedback_notifications"), std::string::npos) << refused.err;
    EXPECT_NE(refused.err.find("elevated prompt"), std::string::npos) << refused.err;
    EXPECT_TRUE(refused.out.empty());
    EXPECT_EQ(fake::relaunchCount(), 0);
    EXPECT_TRUE(fake::batchLockWaits().empty());
    expectUntouched();

    // As JSON, and as a dry run: the plan, and the same refusal.
    const QelRun planned = qel({"apply", "telemetry_allowtelemetry", "--dry-run", "--json"});
    EXPECT_EQ(planned.exit, 3);
    EXPECT_EQ(planned.document().at("exitCode"), 3);
    EXPECT_EQ(planned.document().at("missingRights"), json::array({"telemetry_allowtelemetry"}));
    EXPECT_EQ(planned.document().at("error").at("code"), "no_rights");
    expectUntouched();
    // A service whose state reads "not applied": not in effect, so no rights are needed, and the batch,
    // which reads it again under its lock, skips it and changes nothing.
    const QelRun revert = qel({"revert", "diagtrack_service"});
    EXPECT_EQ(revert.exit, 0);
    EXPECT_NE(revert.out.find("skipped      diagtrack_service                    Not in effect.\n"), std::string::npos);
    EXPECT_TRUE(fake::restorePointRequests().empty());
    EXPECT_TRUE(historyTexts().empty());

    // Per-user tweaks alone run without rights, and so does a machine-wide one already in effect.
    fake::setServicesLocked(true);
    fake::addService("DiagTrack", 4);
    const QelRun user = qel({"apply", "feedback_notifications", "diagtrack_service"});
    EXPECT_EQ(user.exit, 0) << user.err;
    EXPECT_EQ(historyTexts(), std::vector<std::string>{"apply feedback_notifications"});

    // A user policy is the account's own, but only administrators may write it: its apply and its revert
    // both ask for rights first, instead of failing with "Access is denied".
    fake::setDword(RegistryHive::HKCU, "Software\\Policies\\Microsoft\\Windows\\CloudContent",
                   "DisableTailoredExperiencesWithDiagnosticData", 0);
    const QelRun policy = qel({"apply", "tailored_experiences"});
    EXPECT_EQ(policy.exit, 3);
    EXPECT_NE(policy.err.find("administrator rights are needed for tailored_experiences"), std::string::npos)
        << policy.err;
    fake::setDword(RegistryHive::HKCU, "Software\\Policies\\Microsoft\\Windows\\CloudContent",
                   "DisableTailoredExperiencesWithDiagnosticData", 1);
    EXPECT_EQ(qel({"revert", "tailored_experiences"}).exit, 3);
    EXPECT_EQ(historyTexts(), std::vector<std::string>{"apply feedback_notifications"});
}

TEST_F(Qel, AnotherBatchHoldingTheLockForTheWholeWaitMeansExitFourAndNoChange) {
    fake::setBatchLockHeldElsewhere(true);
    const QelRun run = qel({"apply", "tailored_experiences", "telemetry_allowtelemetry", "--wait", "7", "--json"});
    EXPECT_EQ(run.exit, 4);
    // First why it waits, then why it gave up.
    EXPECT_EQ(run.err,
              "qel apply: another batch is running on this machine; waiting up to 7 s for it to finish.\n"
              "qel apply: another batch is running on this machine (waited 7 s; --wait SECONDS waits longer). "
              "Nothing was changed.\n");
    EXPECT_EQ(fake::batchLockWaits(),
              (std::vector<std::chrono::milliseconds>{std::chrono::milliseconds(0), std::chrono::seconds(7)}));
    const json document = run.document();
    EXPECT_EQ(document.at("exitCode"), 4);
    EXPECT_EQ(document.at("error").at("code"), "lock_busy");
    for (const json& t : document.at("tweaks")) {
        EXPECT_EQ(t.at("outcome"), "not_run");
        EXPECT_EQ(t.at("history"), "none");
    }
    // For people: one "not run" line per tweak, and no restore-point or summary line.
    const QelRun text = qel({"apply", "tailored_experiences", "telemetry_allowtelemetry", "--wait", "0"});
    EXPECT_EQ(text.exit, 4);
    EXPECT_EQ(text.out,
              "not run      telemetry_allowtelemetry             "
              "Another batch is running on this machine; nothing was changed.\n"
              "not run      tailored_experiences                 "
              "Another batch is running on this machine; nothing was changed.\n");
    EXPECT_EQ(text.err.find("waiting up to"), std::string::npos) << "no wait, no word about one";
    expectUntouched();
}

TEST_F(Qel, UnknownIdsCodesAndPresetsMeanExitTwoAndNoChange) {
    data.write("presets.txt",
               "twice\ttailored_experiences\ntwice\tfeedback_notifications\nstale\ttailored_experiences,gone_tweak\n");
    const std::pair<std::vector<std::string>, const char*> cases[] = {
        {{"apply", "tailored_experiences", "no_such_tweak"}, "no_such_tweak"},
        {{"apply", "--code", "qelset:x:tailored_experiences,no_such_tweak"}, "no_such_tweak"},
        {{"apply", "--code", "QELSET:x:tailored_experiences"}, "share code"},
        {{"revert", "--code", "qelset:x:"}, "share code"},
        {{"apply", "--code", ""}, "share code"},
        {{"apply", "--preset", "missing"}, "no preset is called \"missing\""},
        {{"apply", "--preset", "twice"}, "2 presets are called \"twice\""},
        {{"apply", "--preset", "stale"}, "gone_tweak"},
        {{"show", "tailored_experiences", "Tailored_Experiences"}, "Tailored_Experiences"},
    };
    for (const auto& [args, why] : cases) {
        const QelRun run = qel(args);
        EXPECT_EQ(run.exit, 2) << testing::PrintToString(args);
        EXPECT_NE(run.err.find(why), std::string::npos) << run.err;
        EXPECT_TRUE(run.out.empty()) << run.out;
    }
    const QelRun listed = qel({"apply", "x_one", "tailored_experiences", "x_two", "--json"});
    EXPECT_EQ(listed.document().at("unknownIds"), json::array({"x_one", "x_two"}));
    EXPECT_TRUE(fake::batchLockWaits().empty());
    expectUntouched();
}

TEST_F(Qel, APresetOrACodeAppliesItsTweaks) {
    data.write("presets.txt", "B\xc3\xbcro\tfeedback_notifications,tailored_experiences\r\n");
    EXPECT_EQ(qel({"apply", "--preset", "B\xc3\xbcro"}).exit, 0);
    EXPECT_EQ(qel({"revert", "--code", "qelset::tailored_experiences,,"}).exit, 0);
    EXPECT_EQ(historyTexts(), (std::vector<std::string>{"apply tailored_experiences", "apply feedback_notifications",
                                                        "revert tailored_experiences"}));
}

TEST_F(Qel, ExportCarriesWhatIsInEffectAndReversingItsCodeRestoresTheDefaults) {
    const char* ids[] = {"telemetry_allowtelemetry", "diagtrack_service", "tailored_experiences"};
    ASSERT_EQ(qel({"apply", ids[0], ids[1], ids[2]}).exit, 0);
    std::vector<std::string> applied;
    for (size_t i = 0; i < catalog.tweaks.size(); ++i) {
        if (detectState(catalog.tweaks[i]) == TweakState::Applied) {
            applied.push_back(catalog.tweaks[i].id);
        }
    }
    const QelRun exported = qel({"export"});
    ASSERT_EQ(exported.exit, 0);
    std::string code = exported.out;
    ASSERT_TRUE(code.ends_with("\n"));
    code.pop_back();
    std::string expected = "qelset:shared:";
    for (size_t i = 0; i < applied.size(); ++i) {
        expected += (i == 0 ? "" : ",") + applied[i];
    }
    EXPECT_EQ(code, expected);
    const json named = qel({"export", "--name", "lab", "--json"}).document();
    EXPECT_EQ(named.at("code"), "qelset:lab:" + code.substr(14));
    EXPECT_EQ(named.at("ids").size(), applied.size());

    ASSERT_EQ(qel({"revert", "--code", code}).exit, 0);
    EXPECT_FALSE(fake::value(RegistryHive::HKLM, tweak(ids[0]).keyPath, tweak(ids[0]).regValue));
    EXPECT_EQ(fake::serviceStartType("DiagTrack"), 2);
    EXPECT_FALSE(fake::value(RegistryHive::HKCU, tweak(ids[2]).keyPath, tweak(ids[2]).regValue));
    EXPECT_EQ(state(ids[0]), TweakState::NotApplied);
}

TEST_F(Qel, AFailedTweakMeansExitOneAndAToolsOwnBytesStillMakeAValidDocument) {
    // A tool that answers in the console's code page, not UTF-8, and fails; its read-back still answers, so
    // the record of the earlier setting is kept and the apply runs.
    fake::ToolMachine machine = fake::defaultToolMachine();
    machine.ecnCapability = "enabled";
    fake::useToolShell(machine);
    fake::setProcessResponder([](const fake::ProcessCall& call) {
        if (call.program == L"powershell.exe") {
            return fake::runTools(call);
        }
        return fake::ProcessReply{"Zugriff verweigert \x84\xff", 5};
    });
    const QelRun run = qel({"apply", "tcp_ecn_off", "--json"});
    EXPECT_EQ(run.exit, 1);
    const json document = run.document();
    EXPECT_EQ(document.at("exitCode"), 1);
    EXPECT_EQ(document.at("tweaks")[0].at("outcome"), "failed");
    EXPECT_TRUE(document.at("tweaks")[0].at("message").get<std::string>().starts_with("Zugriff verweigert"));
    for (const char c : run.out) {
        EXPECT_LT(static_cast<unsigned char>(c), 0x80);  // ASCII, whatever the console's code page
    }
    EXPECT_TRUE(historyTexts().empty());
    EXPECT_EQ(qel({"apply", "tcp_ecn_off"}).out.find("failed       tcp_ecn_off"), 0u);
}

// OneDrive's Run value never existed here, so the tweak is in effect without ever having been applied: its
// revert is skipped, says why, and is no failure; --use-default writes the catalog's value anyway.
TEST_F(Qel, RevertOfWhatWasNeverAppliedHereIsSkippedUnlessTheDefaultIsAskedFor) {
    const Tweak& oneDrive = tweak("disable_startupapproved_onedrive");
    const QelRun skipped = qel({"revert", oneDrive.id, "--json"});
    EXPECT_EQ(skipped.exit, 0);
    const json document = skipped.document();
    EXPECT_EQ(document.at("tweaks")[0].at("outcome"), "skipped");
    EXPECT_EQ(document.at("tweaks")[0].at("message"), "Nothing to restore: this was never applied here.");
    EXPECT_FALSE(fake::value(RegistryHive::HKCU, oneDrive.keyPath, oneDrive.regValue));
    EXPECT_NE(qel({"revert", oneDrive.id}).out.find("Reverted 0 of 0, 1 skipped (each line says why)."),
              std::string::npos);

    const QelRun forced = qel({"revert", oneDrive.id, "--use-default", "--json"});
    EXPECT_EQ(forced.exit, 0);
    EXPECT_EQ(forced.document().at("tweaks")[0].at("outcome"), "reverted");
    EXPECT_TRUE(fake::value(RegistryHive::HKCU, oneDrive.keyPath, oneDrive.regValue));
    EXPECT_EQ(qel({"apply", oneDrive.id, "--use-default"}).exit, 2) << "an option of revert alone";
}

TEST_F(Qel, NoRestorePointMeansNoneIsAskedFor) {
    const QelRun run = qel({"apply", "tailored_experiences", "--no-restore-point", "--json"});
    EXPECT_EQ(run.exit, 0);
    EXPECT_EQ(run.document().at("restorePoint"), "not_requested");
    EXPECT_TRUE(fake::restorePointRequests().empty());
    EXPECT_EQ(historyTexts(), std::vector<std::string>{"apply tailored_experiences"});
}

TEST_F(Qel, HistoryGivesTheNewestLinesFirst) {
    for (const char* id : {"first", "second", "third"}) {
        appendHistory(id, std::string("Title of ") + id, "apply");
    }
    const json entries = qel({"history", "2", "--json"}).document().at("entries");
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].at("id"), "third");
    EXPECT_EQ(entries[1].at("id"), "second");
    EXPECT_EQ(entries[1].at("title"), "Title of second");
    EXPECT_EQ(entries[1].at("action"), "apply");
    const QelRun text = qel({"history"});
    EXPECT_EQ(text.exit, 0);
    EXPECT_NE(text.out.find(" apply  third "), std::string::npos) << text.out;
    EXPECT_LT(text.out.find("third"), text.out.find("first"));
}

// Without a data folder a per-user tweak has nowhere to keep the value it would replace, so it is not
// changed; a machine-wide one keeps its record in the machine's own folder and runs.
TEST_F(Qel, WithoutADataFolderApplyAndHistorySaySoAndTheBatchStillRuns) {
    data.blockFolder();
    const QelRun apply = qel({"apply", "tailored_experiences", "disable_llmnr", "--json"});
    EXPECT_EQ(apply.exit, 1);
    EXPECT_EQ(state("tailored_experiences"), TweakState::NotApplied);
    EXPECT_EQ(state("disable_llmnr"), TweakState::Applied);
    const json tweaks = apply.document().at("tweaks");
    ASSERT_EQ(tweaks.size(), 2u);
    EXPECT_EQ(tweaks[0].at("id"), "tailored_experiences");
    EXPECT_EQ(tweaks[0].at("message"), "Nothing changed: without a data folder the earlier value cannot be kept.");
    EXPECT_EQ(apply.err, "qel apply: No data folder: changes are not recorded in the history.\n");
    const QelRun history = qel({"history", "--json"});
    EXPECT_EQ(history.exit, 0);
    EXPECT_TRUE(history.document().at("entries").empty());
    EXPECT_EQ(history.err, "qel history: No data folder: changes are not recorded in the history.\n");
}
