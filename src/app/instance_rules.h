// The rules of the one-window claim, apart from the mutexes they are asked of (single_instance_win32.cpp):
// whose claim a held one is, and whether a starting instance gives way to it.
#pragma once

#include <cstdint>
#include <string>

// Who holds a claim, as far as its object tells.
enum class ClaimHolder {
    ThisUser,          // an instance of this user without rights: the object is the user's
    ThisUserElevated,  // an elevated instance: an owner or a label no program without rights can give an object
    Unverifiable       // anyone else, or nothing could be read
};

// From the claim object's owner (this user's SID, or the Administrators group, which only an elevated token
// may give an object) and its mandatory label's level (0 when it has none; 0x3000 is high).
ClaimHolder claimHolderOf(bool ownedByThisUser, bool ownedByAdministrators, uint32_t labelLevel);

// A starting instance gives way to a held claim (brings that window to the front and ends) only when the
// claim is this user's and held at its own integrity or above: an elevated instance never gives way to a
// claim that a program of the user without rights could hold (a look-alike that would take the foreground),
// and nobody gives way to a claim of someone else's.
bool givesWayTo(ClaimHolder holder, bool elevated);

// The claim object's descriptor, in the system's text form. Without rights: owned by the user, for the user and
// SYSTEM. Elevated: owned by the Administrators, open to the user (a second start without rights must see it
// held and read its owner), with a high label that keeps programs below high integrity from changing it.
std::wstring claimSecurityText(const std::wstring& userSid, bool elevated);
