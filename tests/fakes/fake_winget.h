// Where the native build's winget is: a path in the App Installer package folder unless a test says
// otherwise. The calls themselves go to the process stand-in (fake_process.h) as program "winget".
#pragma once

#include <string>

namespace fake {

// Empty: no winget on this machine.
void setWingetPath(std::wstring path);
void resetWingetPath();

}  // namespace fake
