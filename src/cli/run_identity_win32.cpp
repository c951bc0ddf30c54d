// Where and as whom qel runs, for the head of its documents and its events: the computer's NetBIOS and DNS
// names, and the account of the process token.
#include <windows.h>

#include "base/process_user_win32.h"
#include "base/wide_text.h"
#include "cli/run.h"
#include "engine/elevation.h"

namespace {

std::optional<std::string> computerName(COMPUTER_NAME_FORMAT format) {
    DWORD size = 0;
    GetComputerNameExW(format, nullptr, &size);
    if (size == 0) {
        return std::nullopt;
    }
    std::wstring name(size, L'\0');
    if (!GetComputerNameExW(format, name.data(), &size)) {
        return std::nullopt;
    }
    name.resize(size);
    if (name.empty()) {
        return std::nullopt;
    }
    return toUtf8(name);
}

// "DOMAIN\name" of a SID, as Windows names the account.
std::optional<std::string> accountOf(PSID sid) {
    DWORD nameSize = 0;
    DWORD domainSize = 0;
    SID_NAME_USE use{};
    LookupAccountSidW(nullptr, sid, nullptr, &nameSize, nullptr, &domainSize, &use);
    if (nameSize == 0) {
        return std::nullopt;
    }
    std::wstring name(nameSize, L'\0');
    std::wstring domain(domainSize, L'\0');
    if (!LookupAccountSidW(nullptr, sid, name.data(), &nameSize, domain.data(), &domainSize, &use)) {
        return std::nullopt;
    }
    name.resize(nameSize);
    domain.resize(domainSize);
    return toUtf8(domain.empty() ? name : domain + L"\\" + name);
}

}  // namespace

RunIdentity readRunIdentity() {
    RunIdentity identity;
    identity.netbiosName = computerName(ComputerNameNetBIOS);
    identity.dnsName = computerName(ComputerNameDnsFullyQualified);
    std::vector<BYTE> sid = processUserSid();
    if (!sid.empty()) {
        const std::wstring text = sidText(sid.data());
        if (!text.empty()) {
            identity.accountSid = toUtf8(text);
        }
        identity.accountName = accountOf(sid.data());
    }
    identity.elevated = isProcessElevated();
    return identity;
}
