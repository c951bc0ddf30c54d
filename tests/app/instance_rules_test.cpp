// Whose a held one-window claim is and whether a start gives way to it, by the claim's owner and label and the
// start's own elevation: the one thing a program of the user without rights must not win is an elevated
// instance's window.
#include <gtest/gtest.h>

#include "app/instance_rules.h"

namespace {

constexpr uint32_t kMedium = 0x2000;
constexpr uint32_t kHigh = 0x3000;

TEST(InstanceRules, AStartGivesWayOnlyToAClaimOfItsOwnLevelOrAbove) {
    const struct {
        const char* what;
        ClaimHolder holder;
        bool unelevatedGivesWay;
        bool elevatedGivesWay;
    } cases[] = {
        {"the user's, without rights", claimHolderOf(true, false, 0), true, false},
        {"the user's, labelled medium", claimHolderOf(true, false, kMedium), true, false},
        {"the user's, labelled high", claimHolderOf(true, false, kHigh), true, true},
        {"owned by the Administrators", claimHolderOf(false, true, 0), true, true},
        {"someone else's", claimHolderOf(false, false, 0), false, false},
        {"someone else's, even labelled high", claimHolderOf(false, false, kHigh), false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(givesWayTo(c.holder, false), c.unelevatedGivesWay);
        EXPECT_EQ(givesWayTo(c.holder, true), c.elevatedGivesWay);
    }
}

TEST(InstanceRules, AnElevatedClaimIsMadeSoThatNoProgramWithoutRightsCouldMakeItsLike) {
    const std::wstring elevated = claimSecurityText(L"S-1-5-21-1-2-3-1001", true);
    EXPECT_TRUE(elevated.starts_with(L"O:BA")) << "an owner only an elevated token can give";
    EXPECT_NE(elevated.find(L"(ML;;NW;;;HI)"), std::wstring::npos);
    EXPECT_NE(elevated.find(L"(A;;GA;;;S-1-5-21-1-2-3-1001)"), std::wstring::npos)
        << "a start without rights can still see it held";
    EXPECT_EQ(claimSecurityText(L"S-1-5-21-1-2-3-1001", false).find(L"ML;"), std::wstring::npos);
}

}  // namespace
