// Native stand-in for finding winget: a path a test sets, present by default.
#include <mutex>

#include "fakes/fake_winget.h"
#include "installer/winget.h"

namespace {

const wchar_t* const kDefaultWinget =
    L"C:\\Program Files\\WindowsApps\\Microsoft.DesktopAppInstaller_1.22.10582.0_x64__8wekyb3d8bbwe\\winget.exe";

std::mutex lock;
std::wstring path = kDefaultWinget;

}  // namespace

namespace fake {

void setWingetPath(std::wstring wingetPath) {
    std::lock_guard guard(lock);
    path = std::move(wingetPath);
}

void resetWingetPath() {
    setWingetPath(kDefaultWinget);
}

}  // namespace fake

std::wstring wingetPathFor(bool /*elevated*/) {
    std::lock_guard guard(lock);
    return path;
}

std::wstring wingetPath() {
    return wingetPathFor(true);
}
