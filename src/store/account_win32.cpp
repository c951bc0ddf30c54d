/*
 * Gives the process user's SID as UTF-8 text, or empty when none was read.
 */
#include "store/account.h"

#include "base/process_user_win32.h"
#include "base/wide_text.h"

std::string currentAccount() {
    std::vector<BYTE> sid = processUserSid();
    return sid.empty() ? std::string() : toUtf8(sidText(reinterpret_cast<PSID>(sid.data())));
}
