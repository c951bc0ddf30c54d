#include <windows.h>
// After windows.h, which it needs.
#include <shellapi.h>

#include "base/unique_handle_win32.h"
#include "engine/elevation.h"

namespace {

// The longest path Windows can hand back, in UTF-16 units.
constexpr size_t kLongestPath = 32768;

}  // namespace

bool isProcessElevated() {
    HANDLE raw = nullptr;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &raw)) {
        return false;
    }
    UniqueKernelHandle token(raw);
    TOKEN_ELEVATION elevation{};
    DWORD size = 0;
    return GetTokenInformation(token.get(), TokenElevation, &elevation, sizeof elevation, &size) &&
           elevation.TokenIsElevated != 0;
}

std::wstring executablePath() {
    // A path that does not fit comes back cut to the buffer, with the buffer's full length: grow until the
    // result is shorter than the buffer, so a program in a deep folder never launches a cut path.
    std::wstring buffer(MAX_PATH, L'\0');
    for (;;) {
        const DWORD units = GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
        if (units == 0) {
            return {};
        }
        if (units < buffer.size()) {
            buffer.resize(units);
            return buffer;
        }
        if (buffer.size() >= kLongestPath) {
            return {};
        }
        buffer.resize(buffer.size() * 2);
    }
}

bool relaunchElevated(const std::wstring& arguments) {
    const std::wstring path = executablePath();
    if (path.empty()) {
        return false;
    }
    // The copy starts in the program's own folder, not in whatever folder this instance was started from.
    const std::wstring folder = path.substr(0, path.find_last_of(L'\\'));
    SHELLEXECUTEINFOW info{};
    info.cbSize = sizeof info;
    info.fMask = SEE_MASK_NOASYNC;
    info.hwnd = nullptr;
    info.lpVerb = L"runas";
    info.lpFile = path.c_str();
    info.lpParameters = arguments.empty() ? nullptr : arguments.c_str();
    info.lpDirectory = folder.c_str();
    info.nShow = SW_SHOWNORMAL;
    return ShellExecuteExW(&info) != FALSE;
}
