// The account the native build's process runs as, chosen by the test (fake_account.h).
#include <mutex>

#include "fakes/fake_account.h"
#include "store/account.h"

namespace {

std::mutex& lock() {
    static std::mutex m;
    return m;
}

std::string& account() {
    static std::string a = fake::kFirstAccount;
    return a;
}

}  // namespace

namespace fake {

void setAccount(const std::string& sid) {
    std::lock_guard guard(lock());
    account() = sid;
}

}  // namespace fake

std::string currentAccount() {
    std::lock_guard guard(lock());
    return account();
}
