// The native stand-in for the assets folder: a host folder of the test's choosing (none by default, so
// every font falls back to the built-in one), and a set of Windows paths that count as existing files.
#pragma once

#include <set>
#include <string>

struct FakeAssets {
    std::string folder;  // with a trailing '/', or empty for no assets folder
    std::set<std::string> existingWindowsFiles;
};

FakeAssets& fakeAssets();
