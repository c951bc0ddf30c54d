// UTF-8 <-> UTF-16 through the system's own converter, so invalid input is handled the way Windows handles it.
#include <windows.h>

#include "base/wide_text.h"

std::wstring toWide(std::string_view utf8) {
    if (utf8.empty()) {
        return {};
    }
    const int length = static_cast<int>(utf8.size());
    // The first call, given no buffer, only counts the UTF-16 units needed; when it fails or
    // counts none, the empty text comes back rather than a partial one.
    const int units = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), length, nullptr, 0);
    if (units <= 0) {
        return {};
    }
    std::wstring out(static_cast<size_t>(units), L'\0');
    // The second call fills a buffer sized exactly by that count, so the result holds no extra
    // terminator.
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), length, out.data(), units);
    return out;
}

std::string toUtf8(std::wstring_view utf16) {
    if (utf16.empty()) {
        return {};
    }
    const int length = static_cast<int>(utf16.size());
    // The same two passes: count the UTF-8 bytes, then convert into that exact size.
    const int bytes = WideCharToMultiByte(CP_UTF8, 0, utf16.data(), length, nullptr, 0, nullptr, nullptr);
    if (bytes <= 0) {
        return {};
    }
    std::string out(static_cast<size_t>(bytes), '\0');
    WideCharToMultiByte(CP_UTF8, 0, utf16.data(), length, out.data(), bytes, nullptr, nullptr);
    return out;
}
