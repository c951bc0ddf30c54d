// qel apply and qel revert over tweaks that share a setting, and over a revert that cannot finish: a code
// naming a whole group applies and reverts it, each line saying what it kept; a Store app that cannot come
// back fails the revert with exit 1.
#include <map>

#include "cli/fake_qel.h"
#include "fakes/fake_tools.h"

namespace {

using namespace fakeqel;

class QelShared : public QelFixture {
protected:
    QelShared() {
        fake::addService("DiagTrack", 3, true);  // Manual, delayed: not the catalog's Automatic
        fake::useToolShell();
    }
};

std::vector<std::string> messages(const json& document) {
    std::vector<std::string> list;
    for (const json& t : document.at("tweaks")) {
        list.push_back(t.at("id").get<std::string>() + ": " + t.at("outcome").get<std::string>() + ": " +
                       t.at("message").get<std::string>());
    }
    return list;
}

}  // namespace

TEST_F(QelShared, ACodeNamingAWholeGroupAppliesAndRevertsIt) {
    const std::string code = "qelset:group:diagtrack_service,disable_telemetry_diagtrack,disable_diagtrack";
    const QelRun applied = qel({"apply", "--code", code, "--json"});
    ASSERT_EQ(applied.exit, 0) << applied.err;
    EXPECT_EQ(messages(applied.document()),
              (std::vector<std::string>{
                  "diagtrack_service: applied: Applied.",
                  "disable_telemetry_diagtrack: applied: Already in effect through Disable Connected User "
                  "Experiences and Telemetry service.",
                  "disable_diagtrack: applied: Already in effect through Disable Connected User Experiences and "
                  "Telemetry service.",
              }));
    EXPECT_EQ(fake::serviceStartType("DiagTrack"), 4);

    const QelRun reverted = qel({"revert", "--code", code, "--json"});
    ASSERT_EQ(reverted.exit, 0) << reverted.err;
    EXPECT_EQ(messages(reverted.document()),
              (std::vector<std::string>{
                  "diagtrack_service: reverted: DiagTrack stays disabled: Disable Connected User Experiences and "
                  "Telemetry still sets it.",
                  "disable_telemetry_diagtrack: reverted: DiagTrack stays disabled: Disable Connected User "
                  "Experiences and Telemetry still sets it.",
                  "disable_diagtrack: reverted: Put back what was there before it was applied.",
              }));
    EXPECT_EQ(fake::serviceStartType("DiagTrack"), 3);
    EXPECT_TRUE(fake::serviceDelayedAutoStart("DiagTrack"));
}

TEST_F(QelShared, AStoreAppThatCannotComeBackFailsTheRevert) {
    fake::ToolMachine tools = fake::defaultToolMachine();
    tools.stagedPackages.erase("Microsoft.BingNews");
    fake::useToolShell(tools);
    ASSERT_EQ(qel({"apply", "remove_bing_news"}).exit, 0);
    const QelRun reverted = qel({"revert", "remove_bing_news"});
    EXPECT_EQ(reverted.exit, 1);
    EXPECT_NE(reverted.out.find("Could not be registered again: Windows keeps no copy of the app to register."),
              std::string::npos)
        << reverted.out;
    // Still on record: once a copy is back (from the Store), the revert can be run again.
    EXPECT_EQ(qel({"revert", "remove_bing_news"}).exit, 1);
}

// The pair that sets SysMain differently: named together, qel refuses them before anything runs; applied
// one after the other, the later one wins and releases the earlier one's hold, and from then on the earlier
// one reads as not in effect rather than passing for done.
TEST_F(QelShared, AConflictingPairIsRefusedTogetherAndTheLaterOfTwoAppliesWins) {
    fake::addService("SysMain", 2, false);
    const QelRun together = qel({"apply", "disable_sysmain_ssd", "sysmain_manual", "--json"});
    EXPECT_EQ(together.exit, 2) << together.err;
    EXPECT_EQ(together.document().at("error").at("code"), "conflicting_tweaks");
    EXPECT_EQ(fake::serviceStartType("SysMain"), 2) << "refused before anything ran";

    const QelRun first = qel({"apply", "disable_sysmain_ssd", "--json"});
    ASSERT_EQ(first.exit, 0) << first.err;
    EXPECT_EQ(first.document().at("tweaks").at(0).at("outcome"), "applied");
    EXPECT_EQ(fake::serviceStartType("SysMain"), 4);

    const QelRun later = qel({"apply", "sysmain_manual", "--json"});
    ASSERT_EQ(later.exit, 0) << later.err;
    EXPECT_EQ(later.document().at("tweaks").at(0).at("outcome"), "applied") << later.out;
    EXPECT_EQ(fake::serviceStartType("SysMain"), 3);

    const QelRun earlier = qel({"check", "disable_sysmain_ssd", "--json"});
    EXPECT_EQ(earlier.exit, 5) << earlier.out;
    EXPECT_EQ(earlier.document().at("tweaks").at(0).at("inEffect"), false);
    EXPECT_EQ(qel({"check", "sysmain_manual"}).exit, 0);
}

// A dry run says what the run then does: an apply in effect through another tweak, and a revert that leaves
// the setting to the tweak that still sets it, each with the run's own line and the service as it stays.
TEST_F(QelShared, ADryRunSaysWhatTheRunWillDoWithASharedSetting) {
    ASSERT_EQ(qel({"apply", "diagtrack_service"}).exit, 0);
    const std::string through =
        "Already in effect through Disable Connected User Experiences and Telemetry service.";
    const json dryApply = qel({"apply", "disable_diagtrack", "--dry-run", "--json"}).document();
    const json& wouldApply = dryApply.at("tweaks").at(0);
    EXPECT_EQ(wouldApply.at("outcome"), "would_apply");
    EXPECT_EQ(wouldApply.at("message"), through);
    EXPECT_EQ(messages(qel({"apply", "disable_diagtrack", "--json"}).document()),
              std::vector<std::string>{"disable_diagtrack: applied: " + through});

    const std::string stays = "DiagTrack stays disabled: Disable Connected User Experiences and Telemetry still sets it.";
    const json dryRevert = qel({"revert", "diagtrack_service", "--dry-run", "--json"}).document();
    const json& wouldRevert = dryRevert.at("tweaks").at(0);
    EXPECT_EQ(wouldRevert.at("outcome"), "would_revert");
    EXPECT_EQ(wouldRevert.at("message"), stays);
    EXPECT_EQ(wouldRevert.at("changes"), json::array({"service DiagTrack: Disabled -> Disabled", stays}));
    EXPECT_EQ(fake::serviceStartType("DiagTrack"), 4) << "a dry run changes nothing";
    EXPECT_EQ(messages(qel({"revert", "diagtrack_service", "--json"}).document()),
              std::vector<std::string>{"diagtrack_service: reverted: " + stays});
    EXPECT_EQ(fake::serviceStartType("DiagTrack"), 4);

    // A tweak never applied here that another still sets: its revert would take nothing back.
    const json dryOther = qel({"revert", "disable_telemetry_diagtrack", "--dry-run", "--json"}).document();
    EXPECT_EQ(dryOther.at("tweaks").at(0).at("outcome"), "skipped");
    EXPECT_EQ(dryOther.at("tweaks").at(0).at("message"), stays);
    EXPECT_EQ(messages(qel({"revert", "disable_telemetry_diagtrack", "--json"}).document()),
              std::vector<std::string>{"disable_telemetry_diagtrack: skipped: " + stays});
}
