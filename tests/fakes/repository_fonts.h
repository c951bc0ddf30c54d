// The repository's Montserrat fonts (third_party/fonts, put there by scripts/setup.sh), for the native tests
// that draw with the real faces.
#pragma once

#include <filesystem>
#include <string>

// Found from the source folder the build names (QEL_SOURCE_DIR), not from __FILE__: a build that compiles with
// relative paths gives a __FILE__ relative to the build folder, which the tests do not run in. With a trailing '/'.
inline std::string repositoryFonts() {
    return (std::filesystem::path(QEL_SOURCE_DIR) / "third_party" / "fonts").string() + "/";
}
