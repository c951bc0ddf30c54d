#include "engine/batch_lock.h"

std::vector<LockParty> batchLockParties(bool elevated) {
    if (elevated) {
        return {LockParty::User, LockParty::Machine};
    }
    return {LockParty::User};
}

std::wstring batchLockSecurityText(LockParty party, const std::wstring& ownerSid, const std::wstring& rights) {
    std::wstring text = ownerSid.empty() ? std::wstring() : L"O:" + ownerSid;
    text += L"D:" + rights;
    if (party == LockParty::Machine) {
        // No write, read or execute up: nothing below high integrity gets any access.
        text += L"S:(ML;;NWNRNX;;;HI)";
    }
    return text;
}
