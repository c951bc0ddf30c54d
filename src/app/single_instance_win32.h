// One window per signed-in user. The first instance holds a mutex whose name carries the user's SID in the
// session's own namespace; a second start of the window finds it held, brings the first one's window to the
// front and ends. qel.exe never takes part.
//
// Only a claim that is provably this user's counts. Anyone in the session can create an object of that name
// (the name is easy to guess), so the mutex is created with this user as its owner, which no other account
// can give an object, and a claim whose owner is someone else, or that cannot be looked at, is ignored: the
// program then starts as if it were the first. An elevated instance makes its claim with the Administrators
// as owner and a high label, which no program without rights can give an object, and gives way only to such
// a claim (instance_rules.h): a program of the same user without rights may hold the name, with a look-alike
// window, to be handed the foreground.
#pragma once

#include <windows.h>

#include <chrono>
#include <string>

#include "base/unique_handle_win32.h"

// Asks the window that receives it to come to the front: restored if minimised, then foreground.
inline constexpr UINT kShowWindowMessage = WM_APP + 2;

// What a claim found.
enum class InstanceClaimOutcome {
    Claimed,         // this instance is the first: it holds the claim
    HeldByThisUser,  // another instance of this user holds it, one this instance gives way to
    HeldBelowThisInstance,  // an instance of this user without rights holds it, and this one is elevated
    NotVerifiable,   // something else holds the name, or it cannot be looked at: it is ignored
};

class InstanceClaim {
public:
    InstanceClaim() = default;
    ~InstanceClaim() { release(); }
    InstanceClaim(const InstanceClaim&) = delete;
    InstanceClaim& operator=(const InstanceClaim&) = delete;

    // Takes the claim of that name on the calling thread, which must be the one that releases it, as an
    // elevated instance or not.
    InstanceClaimOutcome claim(const std::wstring& name, bool elevated);
    // Lets go (before starting an elevated copy that must become the first); claim() takes it back.
    void release();
    bool held() const { return owned_; }

private:
    UniqueKernelHandle mutex_;
    bool owned_ = false;
};

// "Local\QelRuzideruz.Window.<SID of the user>"; empty when the token cannot be read.
std::wstring instanceClaimName();

// Waits up to `limit` for the first instance's window (it may still be starting), then asks it to the front.
// False when no window came.
bool showRunningInstance(std::chrono::milliseconds limit);

// Called by the window procedure on kShowWindowMessage.
void comeToFront(HWND window);
// Lets a second start of this user send kShowWindowMessage to the window even across integrity levels (an
// elevated first instance).
void acceptShowRequests(HWND window);
