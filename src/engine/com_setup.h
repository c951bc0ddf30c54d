// COM as System Restore needs it. SRSetRestorePointW calls back into the requesting process through COM from
// System Restore's own services (NetworkService, LocalService, System): the process must have set COM
// security that lets them in, and the requesting thread must be in an apartment.
#pragma once

#include <string>

// Once per process, first thing in each executable, before anything that may use COM (the window, Direct3D,
// Dear ImGui, WMI) can take the process's one chance to set COM security: only Administrators, SYSTEM,
// LocalService, NetworkService and the process's own user may call into the process, at packet-privacy
// authentication; and COM is kept loaded for the life of the process so that the setting stays in force
// after every thread has left COM again. True when the security was set; later calls do nothing and return
// what the first call did.
bool prepareProcessCom();

// The descriptor COM checks callers against, in the system's text form: owned by the process's user, execute
// rights (local and remote) for Administrators, SYSTEM, LocalService, NetworkService and that user, nobody
// else. An elevated process's also carries a high mandatory label with no execute up, so that no program below
// high integrity (the user's own unelevated programs among them) may call into it, although they run as
// the same user.
std::wstring comSecurityText(const std::wstring& userSid, bool elevated);

// The process's COM security was set by prepareProcessCom. Without it no restore point is asked for: System
// Restore's call-back would meet whatever security COM chose, if any.
bool processComReady();

// The calling thread in the multithreaded apartment for the life of the object; left again at its end
// when this object entered it.
class ThreadCom {
public:
    ThreadCom();
    ~ThreadCom();
    ThreadCom(const ThreadCom&) = delete;
    ThreadCom& operator=(const ThreadCom&) = delete;

private:
    bool entered_ = false;
};
