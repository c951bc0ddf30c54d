// Which App Installer package folder holds the winget an elevated process may start.
#include <algorithm>
#include <cstdint>

#include "installer/winget.h"

namespace {

// Only the ASCII letters A to Z are folded, so any other character must match exactly; strings of
// different lengths never match.
bool sameIgnoringCase(std::wstring_view a, std::wstring_view b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (size_t i = 0; i < a.size(); ++i) {
        const auto lower = [](wchar_t c) { return c >= L'A' && c <= L'Z' ? static_cast<wchar_t>(c - L'A' + L'a') : c; };
        if (lower(a[i]) != lower(b[i])) {
            return false;
        }
    }
    return true;
}

// The numbers of a version such as "1.22.10582.0"; empty when it is anything else.
std::vector<uint64_t> versionNumbers(std::wstring_view version) {
    std::vector<uint64_t> numbers;
    uint64_t value = 0;
    bool digits = false;
    for (const wchar_t c : version) {
        // Once a number reaches 2^48, its next digit falls to the last branch and the whole
        // version is rejected rather than overflowing 64 bits.
        if (c >= L'0' && c <= L'9' && value < (uint64_t{1} << 48)) {
            value = value * 10 + static_cast<uint64_t>(c - L'0');
            digits = true;
        } else if (c == L'.' && digits) {
            numbers.push_back(value);
            value = 0;
            digits = false;
        } else {
            return {};
        }
    }
    if (!digits) {
        return {};
    }
    numbers.push_back(value);
    return numbers;
}

// Lower versions first; "1.2" and "1.2.0" are the same.
int compareVersions(std::vector<uint64_t> a, std::vector<uint64_t> b) {
    const size_t length = std::max(a.size(), b.size());
    a.resize(length, 0);
    b.resize(length, 0);
    // After padding with zeros, vectors compare number by number: "1.10" is [1,10] and "1.9" is
    // [1,9], so 1.10 is newer, which a text comparison would get wrong.
    return a < b ? -1 : (a == b ? 0 : 1);
}

}  // namespace

std::wstring newestAppInstallerFolder(const std::vector<std::wstring>& folderNames,
                                      const std::vector<std::wstring>& architectures) {
    static constexpr std::wstring_view kPrefix = L"Microsoft.DesktopAppInstaller_";
    static constexpr std::wstring_view kSuffix = L"__8wekyb3d8bbwe";
    std::wstring best;
    std::vector<uint64_t> bestVersion;
    size_t bestArchitecture = 0;
    for (const std::wstring& name : folderNames) {
        // The name must be longer than prefix and suffix together so that something is left
        // between them; both ends are compared without regard to case.
        if (name.size() <= kPrefix.size() + kSuffix.size() ||
            !sameIgnoringCase(std::wstring_view(name).substr(0, kPrefix.size()), kPrefix) ||
            !sameIgnoringCase(std::wstring_view(name).substr(name.size() - kSuffix.size()), kSuffix)) {
            continue;
        }
        const std::wstring_view middle =
            std::wstring_view(name).substr(kPrefix.size(), name.size() - kPrefix.size() - kSuffix.size());
        // The version runs up to the first underscore and the architecture is the rest:
        // "Microsoft.DesktopAppInstaller_1.22.10582.0_x64__8wekyb3d8bbwe" leaves
        // "1.22.10582.0_x64", which gives the version [1,22,10582,0] and the architecture "x64".
        const size_t split = middle.find(L'_');
        if (split == std::wstring_view::npos) {
            continue;
        }
        const std::vector<uint64_t> version = versionNumbers(middle.substr(0, split));
        const std::wstring_view architecture = middle.substr(split + 1);
        // The rank is the architecture's place in the list given; a rank equal to the list's size
        // means the architecture is not in it, and the folder is skipped.
        size_t rank = architectures.size();
        for (size_t i = 0; i < architectures.size(); ++i) {
            if (sameIgnoringCase(architecture, architectures[i])) {
                rank = i;
                break;
            }
        }
        if (version.empty() || rank == architectures.size()) {
            continue;
        }
        // The first acceptable folder is taken outright. After that, a newer version replaces it,
        // and so does the same version with an earlier architecture: with {x64, neutral}, x64 at
        // rank 0 beats neutral at rank 1.
        const int order = best.empty() ? 1 : compareVersions(version, bestVersion);
        if (order > 0 || (order == 0 && rank < bestArchitecture)) {
            best = name;
            bestVersion = version;
            bestArchitecture = rank;
        }
    }
    return best;
}
