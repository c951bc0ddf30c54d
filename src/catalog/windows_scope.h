// Where Windows honours a record. Some settings are read only by some editions (a policy Home and Pro
// ignore), some only from some build on, and some Store apps were never part of a later version. A record
// names these from the vendor's documentation; the machine's edition and build are read once
// (engine/windows_release.h), and the cards, qel and the checks ask here what follows for this Windows.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// The machine's edition and build as Windows records them in the registry (EditionID: "Core", "Professional",
// "Enterprise", "ServerStandard", ...; CurrentBuildNumber). Empty or 0 where they could not be read.
struct WindowsRelease {
    std::string editionId;
    uint32_t build = 0;
    bool operator==(const WindowsRelease&) const = default;
};

// Windows 10's first build: a smaller number is no Windows this program knows the editions of (Wine says
// 7601), so nothing is judged from it.
inline constexpr uint32_t kFirstWindows10Build = 10240;
inline constexpr uint32_t kFirstWindows11Build = 22000;

// "Windows 11 Home", "Windows 10 Pro", "Windows Server 2022 Standard"; "this Windows" when the release is
// not known.
std::string windowsName(const WindowsRelease& release);

struct WindowsScope {
    // The edition families that honour the record, each matched as the start of EditionID ("Enterprise"
    // takes in EnterpriseN and EnterpriseS); empty: every edition.
    std::vector<std::string_view> editions = {};
    // Honoured from this build on; 0: on every build.
    uint32_t firstBuild = 0;
    // A Store app that Windows preinstalled only on builds below this one; 0: on every build.
    uint32_t appShippedBefore = 0;
    // Why, in the vendor's terms: shown in the card's details and by qel.
    std::string_view reason = {};
};

enum class WindowsEffect {
    Honoured,          // Windows acts on the record here (or it cannot be told: nothing is claimed unknown)
    NoEffect,          // this edition or build ignores the setting: applying it changes nothing Windows does
    NotOnThisWindows,  // a Store app this version never had: its absence is no removal
};

// Whether this Windows honours a record with this scope. NotOnThisWindows needs the record's reading: only
// an app that is absent (its state Applied) on a build that never shipped it.
WindowsEffect effectOn(const WindowsScope& scope, const WindowsRelease& release, bool appAbsent);

// The card's muted line for an effect other than Honoured: "No effect on Windows 11 Home", "Not on this
// Windows".
std::string effectLine(WindowsEffect effect, const WindowsRelease& release);
