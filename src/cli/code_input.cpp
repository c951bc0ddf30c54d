#include "cli/code_input.h"

#include <filesystem>
#include <fstream>
#include <system_error>

#include "base/wide_text.h"

namespace {

// UTF-16 code units after the mark, in either byte order; an odd last byte is dropped. The conversion is the
// program's own (a lone surrogate becomes U+FFFD).
std::string fromUtf16(std::string_view bytes, bool littleEndian) {
    std::wstring units;
    for (size_t i = 0; i + 1 < bytes.size(); i += 2) {
        const auto lo = static_cast<unsigned char>(bytes[i + (littleEndian ? 0 : 1)]);
        const auto hi = static_cast<unsigned char>(bytes[i + (littleEndian ? 1 : 0)]);
        units.push_back(static_cast<wchar_t>(lo | (hi << 8)));
    }
    return toUtf8(units);
}

// The one line qel prints of a path in its messages.
std::string quoted(const std::string& path) {
    return "\"" + path + "\"";
}

}  // namespace

std::string codeTextFromBytes(const std::string& bytes) {
    const std::string_view view(bytes);
    if (view.starts_with("\xEF\xBB\xBF")) {
        return bytes.substr(3);
    }
    if (view.starts_with("\xFF\xFE")) {
        return fromUtf16(view.substr(2), true);
    }
    if (view.starts_with("\xFE\xFF")) {
        return fromUtf16(view.substr(2), false);
    }
    return bytes;
}

CodeInput readCodeInput(const std::string& path, const CliHost& host) {
    CodeInput input;
    std::string bytes;
    if (path == "-") {
        if (!host.readInput || !host.readInput(bytes, kCodeFileMaxBytes + 1)) {
            input.error = "standard input could not be read";
            return input;
        }
    } else {
        const std::filesystem::path file(std::u8string(path.begin(), path.end()));  // UTF-8 on every platform
        std::error_code error;
        if (!std::filesystem::exists(file, error)) {
            input.error = "the code file " + quoted(path) + " does not exist";
            return input;
        }
        if (std::filesystem::is_directory(file, error)) {
            input.error = "the code file " + quoted(path) + " is a folder";
            return input;
        }
        std::ifstream in(file, std::ios::binary);
        if (!in) {
            input.error = "the code file " + quoted(path) + " could not be opened";
            return input;
        }
        // Never more than the bound and one byte: a huge file (or a device that never ends) costs no more.
        bytes.resize(kCodeFileMaxBytes + 1);
        in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        if (in.bad()) {
            input.error = "the code file " + quoted(path) + " could not be read";
            return input;
        }
        bytes.resize(static_cast<size_t>(in.gcount()));
    }
    if (bytes.size() > kCodeFileMaxBytes) {
        input.error = (path == "-" ? std::string("standard input") : "the code file " + quoted(path)) +
                      " holds more than 64 KiB; a share code is one line";
        return input;
    }
    input.text = codeTextFromBytes(bytes);
    return input;
}
