// Choosing the account the native build's process runs as: what currentAccount() says, and (with
// fake::useUserHive in fake_system.h) whose HKEY_CURRENT_USER the in-memory registry shows.
#pragma once

#include <string>

namespace fake {

inline constexpr char kFirstAccount[] = "S-1-5-21-1000-1001";
inline constexpr char kSecondAccount[] = "S-1-5-21-1000-1002";

// kFirstAccount until a test says otherwise.
void setAccount(const std::string& sid);

}  // namespace fake
