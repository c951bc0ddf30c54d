// The repository's Montserrat fonts (third_party/fonts, put there by scripts/setup.sh), for the native tests
// that draw with the real faces.
#pragma once

#include <filesystem>
#include <string>
#include <system_error>

// Found from this file's path. A build that compiles with relative paths (ccache's base_dir) gives a path
// relative to the build folder, which the tests do not run in: it is tried from each folder up from where they
// do. With a trailing '/'.
inline std::string repositoryFonts() {
    namespace fs = std::filesystem;
    const fs::path fonts = fs::path(__FILE__).parent_path().parent_path().parent_path() / "third_party" / "fonts";
    std::error_code error;
    for (fs::path from = fs::current_path(error); fonts.is_relative() && !from.empty(); from = from.parent_path()) {
        if (fs::exists(from / fonts / "Montserrat-Regular.ttf", error)) {
            return (from / fonts).string() + "/";
        }
        if (from == from.parent_path()) {
            break;
        }
    }
    return fonts.string() + "/";
}
