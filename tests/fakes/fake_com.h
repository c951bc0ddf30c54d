// Stand-in for the process's and threads' COM set-up on the native build: it records what was asked, in
// order, together with the restore-point requests of fake_restore_point.h, so tests can pin the order.
#pragma once

#include <string>
#include <vector>

namespace fake {

void resetComEvents();
// What prepareProcessCom answers and processComReady says from then on; true unless a test says otherwise.
void setComSecurityReady(bool ready);
void recordComEvent(const std::string& event);
// "process security", "thread enters", "thread leaves" and "restore point requested", in order.
std::vector<std::string> comEvents();

}  // namespace fake
