/*
 * Sorts a held one-window claim by its object's owner and label, decides whether a starting
 * instance yields to it, and builds a new claim object's descriptor text; each function reads only
 * its arguments.
 */
#include "app/instance_rules.h"

namespace {

constexpr uint32_t kHighIntegrity = 0x3000;

}  // namespace

ClaimHolder claimHolderOf(bool ownedByThisUser, bool ownedByAdministrators, uint32_t labelLevel) {
    // A user-owned object without a label (level 0) stays ThisUser.
    if (ownedByAdministrators || (ownedByThisUser && labelLevel >= kHighIntegrity)) {
        return ClaimHolder::ThisUserElevated;
    }
    return ownedByThisUser ? ClaimHolder::ThisUser : ClaimHolder::Unverifiable;
}

bool givesWayTo(ClaimHolder holder, bool elevated) {
    switch (holder) {
        case ClaimHolder::ThisUserElevated:
            return true;
        case ClaimHolder::ThisUser:
            return !elevated;
        default:
            return false;
    }
}

std::wstring claimSecurityText(const std::wstring& userSid, bool elevated) {
    if (elevated) {
        return L"O:BAD:P(A;;GA;;;" + userSid + L")(A;;GA;;;SY)(A;;GA;;;BA)S:(ML;;NW;;;HI)";
    }
    return L"O:" + userSid + L"D:P(A;;GA;;;" + userSid + L")(A;;GA;;;SY)";
}
