// A Unix path handed over by CTest, as a Windows program under Wine sees it: under drive Z:, with
// backslashes.
#pragma once

#include <cstdlib>
#include <string>

inline std::string winePath(std::string path) {
    if (!path.empty() && path[0] == '/') {
        path.insert(0, "Z:");
    }
    for (char& c : path) {
        c = c == '/' ? '\\' : c;
    }
    return path;
}

// The path in environment variable `name` (empty when it is not set), as winePath gives it.
inline std::string winePathFromEnvironment(const char* name) {
    const char* given = std::getenv(name);
    return winePath(given != nullptr ? given : "");
}
