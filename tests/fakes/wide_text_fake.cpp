// Stand-in for the system converter on the native build: plain UTF-8 <-> UTF-16 with U+FFFD for bad input,
// which is what MultiByteToWideChar gives for invalid sequences too.
#include <cstdint>

#include "base/wide_text.h"

// Walks the bytes once and emits one UTF-16 unit, or a surrogate pair, per decoded code point. A
// byte that starts no valid sequence becomes one U+FFFD, and decoding resumes at the very next
// byte.
std::wstring toWide(std::string_view utf8) {
    std::wstring out;
    size_t i = 0;
    const size_t n = utf8.size();
    auto byteAt = [&](size_t k) { return static_cast<unsigned char>(utf8[k]); };
    while (i < n) {
        const unsigned char b = byteAt(i);
        // Starts as the replacement, so a lead byte that fits no branch below stays U+FFFD with
        // len 1. Such bytes are a stray continuation byte, 0xC0, 0xC1, or 0xF5 and above.
        uint32_t cp = 0xFFFD;
        size_t len = 1;
        if (b < 0x80) {
            cp = b;
        } else if ((b & 0xE0) == 0xC0 && b >= 0xC2) {
            len = 2;
        } else if ((b & 0xF0) == 0xE0) {
            len = 3;
        } else if ((b & 0xF8) == 0xF0 && b <= 0xF4) {
            len = 4;
        }
        if (len > 1) {
            // The length is checked first, so a sequence cut off by the end of the input never
            // reads past it.
            bool valid = i + len <= n;
            // Keeps the lead byte's payload bits, because 0x7F >> len masks 5, 4 or 3 of them.
            // Example: C3 A9 gives 0xC3 & 0x1F = 3, then (3 << 6) | 0x29 = 0xE9.
            uint32_t value = b & (0x7F >> len);
            for (size_t k = 1; valid && k < len; ++k) {
                valid = (byteAt(i + k) & 0xC0) == 0x80;
                value = (value << 6) | (byteAt(i + k) & 0x3F);
            }
            // Two-byte overlongs are already refused by the 0xC2 lower bound, so only the three-
            // and four-byte forms are checked here.
            const bool overlong = (len == 3 && value < 0x800) || (len == 4 && value < 0x10000);
            const bool surrogate = value >= 0xD800 && value <= 0xDFFF;
            if (valid && !overlong && !surrogate && value <= 0x10FFFF) {
                cp = value;
            } else {
                // Only the lead byte is consumed, so the bytes after it are decoded afresh.
                len = 1;
            }
        }
        // Code points above 0xFFFF split into a pair: 0x1F600 minus 0x10000 is 0xF600, which gives
        // 0xD83D and 0xDE00.
        if (cp >= 0x10000) {
            cp -= 0x10000;
            out.push_back(static_cast<wchar_t>(0xD800 + (cp >> 10)));
            out.push_back(static_cast<wchar_t>(0xDC00 + (cp & 0x3FF)));
        } else {
            out.push_back(static_cast<wchar_t>(cp));
        }
        i += len;
    }
    return out;
}

// Each unit is read as 16 bits, and a high surrogate joins the next unit only when that unit is a
// low surrogate.
std::string toUtf8(std::wstring_view utf16) {
    std::string out;
    for (size_t i = 0; i < utf16.size(); ++i) {
        uint32_t cp = static_cast<uint16_t>(utf16[i]);
        if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < utf16.size()) {
            const uint32_t low = static_cast<uint16_t>(utf16[i + 1]);
            if (low >= 0xDC00 && low <= 0xDFFF) {
                cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
                ++i;
            }
        }
        // An unpaired half, high or low, is written as U+FFFD instead of being encoded on its own.
        if (cp >= 0xD800 && cp <= 0xDFFF) {
            cp = 0xFFFD;
        }
        if (cp < 0x80) {
            out.push_back(static_cast<char>(cp));
        } else if (cp < 0x800) {
            out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        } else if (cp < 0x10000) {
            out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        } else {
            out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        }
    }
    return out;
}
