// A named list of tweak ids the user saved, and the decoded form of a share code.
#pragma once

#include <string>
#include <vector>

struct Preset {
    std::string name;
    std::vector<std::string> ids;  // in the order they were saved
};
