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

// Both of a pair that sets SysMain differently, in one apply: the later one wins and releases the earlier
// one's hold, and the earlier one's row does not pass for done: Windows no longer reports it in effect.
TEST_F(QelShared, BothOfAConflictingPairInOneApplySayWhichOneIsInEffect) {
    fake::addService("SysMain", 2, false);
    const QelRun applied = qel({"apply", "disable_sysmain_ssd", "sysmain_manual", "--json"});
    EXPECT_EQ(applied.exit, 1) << applied.err;
    const json document = applied.document();
    std::map<std::string, std::string> outcomes;
    for (const json& t : document.at("tweaks")) {
        outcomes[t.at("id").get<std::string>()] = t.at("outcome").get<std::string>();
    }
    EXPECT_EQ(outcomes, (std::map<std::string, std::string>{{"disable_sysmain_ssd", "notInEffect"},
                                                            {"sysmain_manual", "applied"}}))
        << applied.out;
    EXPECT_EQ(fake::serviceStartType("SysMain"), 3);
}
