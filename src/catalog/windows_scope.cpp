/*
 * Names the running Windows and judges whether a record's scope holds on it. Both answers start
 * from WindowsRelease. An empty EditionID, or a build below Windows 10's first, counts as unknown,
 * and whatever is unknown is never held against a record. Edition families and display names are
 * matched as a case-insensitive start of EditionID.
 */
#include "catalog/windows_scope.h"

#include "base/ascii_case.h"

namespace {

bool editionKnown(const WindowsRelease& release) {
    return !release.editionId.empty();
}

// Any build below 10240 counts as unread, so 7601 and 0 both count as unknown.
bool buildKnown(const WindowsRelease& release) {
    return release.build >= kFirstWindows10Build;
}

bool startsWithIgnoringCase(std::string_view text, std::string_view start) {
    return text.size() >= start.size() && equalsIgnoringCase(text.substr(0, start.size()), start);
}

// The edition as the vendor names it, from its EditionID; the EditionID itself for one not listed here.
struct EditionName {
    std::string_view family;  // the start of EditionID
    std::string_view name;
};
// Longer families first: "ProfessionalEducation" before "Professional", "EnterpriseS" before "Enterprise".
constexpr EditionName kEditionNames[] = {
    {"CoreSingleLanguage", "Home Single Language"},
    {"Core", "Home"},
    {"ProfessionalEducation", "Pro Education"},
    {"ProfessionalWorkstation", "Pro for Workstations"},
    {"Professional", "Pro"},
    {"EnterpriseS", "Enterprise LTSC"},
    {"Enterprise", "Enterprise"},
    {"Education", "Education"},
    {"IoTEnterprise", "IoT Enterprise"},
    {"CloudEdition", "SE"},
    {"ServerStandard", "Standard"},
    {"ServerDatacenter", "Datacenter"},
};

// An EditionID that no family starts, such as "ServerRdsh", comes back unchanged; windowsName
// relies on this to spot it.
std::string editionName(std::string_view editionId) {
    for (const EditionName& e : kEditionNames) {
        if (startsWithIgnoringCase(editionId, e.family)) {
            return std::string(e.name);
        }
    }
    return std::string(editionId);
}

// Windows Server by the build of its long-term release.
std::string serverName(uint32_t build) {
    struct Release {
        uint32_t build;
        const char* name;
    };
    static constexpr Release kReleases[] = {
        {26100, "Windows Server 2025"}, {20348, "Windows Server 2022"},
        {17763, "Windows Server 2019"}, {14393, "Windows Server 2016"}};
    // Only an exact build match names a release; any other server build reads "Windows Server".
    for (const Release& r : kReleases) {
        if (build == r.build) {
            return r.name;
        }
    }
    return "Windows Server";
}

}  // namespace

std::string windowsName(const WindowsRelease& release) {
    if (!editionKnown(release) || !buildKnown(release)) {
        return "this Windows";
    }
    const bool server = startsWithIgnoringCase(release.editionId, "Server");
    // "Professional" at 22631 gives "Windows 11 Pro", and "ServerStandard" at 20348 gives "Windows
    // Server 2022 Standard". A server ID never reaches the 10/11 split.
    const std::string version = server                                  ? serverName(release.build)
                                : release.build >= kFirstWindows11Build ? "Windows 11"
                                                                        : "Windows 10";
    const std::string edition = editionName(release.editionId);
    // A server edition without a name of its own ("ServerRdsh") reads as the server alone.
    return server && edition == release.editionId ? version : version + " " + edition;
}

WindowsEffect effectOn(const WindowsScope& scope, const WindowsRelease& release, bool appAbsent) {
    // A known edition must start with one of the scope's families. With {"Enterprise",
    // "Education"}, "Professional" gets NoEffect while "EnterpriseN" is honoured.
    if (!scope.editions.empty() && editionKnown(release)) {
        bool honoured = false;
        for (const std::string_view family : scope.editions) {
            honoured = honoured || startsWithIgnoringCase(release.editionId, family);
        }
        if (!honoured) {
            return WindowsEffect::NoEffect;
        }
    }
    // A build before firstBuild, such as 19045 against 22000, changes nothing Windows does; an
    // unknown build passes.
    if (scope.firstBuild != 0 && buildKnown(release) && release.build < scope.firstBuild) {
        return WindowsEffect::NoEffect;
    }
    // This test runs after the edition and build tests, so an app out of scope reads NoEffect even
    // when absent. Only an absent app on a build at or after appShippedBefore is NotOnThisWindows.
    if (scope.appShippedBefore != 0 && buildKnown(release) && release.build >= scope.appShippedBefore && appAbsent) {
        return WindowsEffect::NotOnThisWindows;
    }
    return WindowsEffect::Honoured;
}

std::string effectLine(WindowsEffect effect, const WindowsRelease& release) {
    switch (effect) {
        case WindowsEffect::NoEffect:
            return "No effect on " + windowsName(release);
        case WindowsEffect::NotOnThisWindows:
            return "Not on this Windows";
        // Honoured gets an empty line, so the card adds nothing.
        default:
            return {};
    }
}
