#include "store/folder_security.h"

#include <algorithm>

namespace {

bool isAdministrator(SidKind kind) {
    return kind == SidKind::Administrators || kind == SidKind::System || kind == SidKind::TrustedInstaller;
}

}  // namespace

bool onlyAdministratorsMayChange(const SecurityDescription& description) {
    // The owner may always change the permissions, whatever the list says.
    if (!isAdministrator(description.owner) || !description.hasAccessList) {
        return false;
    }
    return std::none_of(description.entries.begin(), description.entries.end(), [&description](const AccessEntry& e) {
        if (!e.allows || (e.mask & kChangeRights) == 0) {
            return false;
        }
        switch (e.who) {
            case SidKind::CreatorOwner:
                // Becomes whoever creates something inside, which only someone who may change the folder can.
                return false;
            case SidKind::OwnerRights:
                return false;  // the owner, checked above
            default:
                return !isAdministrator(e.who);
        }
    });
}

std::wstring userFolderSecurityText(const std::wstring& userSid) {
    return L"O:" + userSid + L"D:P(A;OICI;FA;;;" + userSid + L")(A;OICI;FA;;;BA)(A;OICI;FA;;;SY)";
}
