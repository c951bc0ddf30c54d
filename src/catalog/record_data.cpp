// Reading the data texts of a record: service start types and DWORD numbers. Both parsers are written out
// by hand so that they give the same answers in every build, whatever the width of the C library's long.
#include <cstdint>
#include <string_view>

#include "catalog/tweak.h"

namespace {

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

char lowerAscii(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

bool equalsLowered(std::string_view text, std::string_view lowerWord) {
    if (text.size() != lowerWord.size()) {
        return false;
    }
    for (size_t i = 0; i < text.size(); ++i) {
        if (lowerAscii(text[i]) != lowerWord[i]) {
            return false;
        }
    }
    return true;
}

// The service start types and the words that name them: the first word of each type is the one sc.exe
// takes, the others are the catalog's own spellings. Read both ways, by parseStartType and serviceStartWord.
struct StartTypeWord {
    std::string_view text;
    int32_t startType;
};
constexpr StartTypeWord kStartTypeWords[] = {{"boot", 0},   {"system", 1}, {"auto", 2},    {"automatic", 2},
                                             {"demand", 3}, {"manual", 3}, {"disabled", 4}};

bool isSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// Value of c as a digit in the given base, or -1.
int digitValue(char c, int base) {
    int v = -1;
    if (c >= '0' && c <= '9') {
        v = c - '0';
    } else if (c >= 'a' && c <= 'z') {
        v = c - 'a' + 10;
    } else if (c >= 'A' && c <= 'Z') {
        v = c - 'A' + 10;
    }
    return v < base ? v : -1;
}

}  // namespace

int32_t parseStartType(std::string_view text) {
    if (!text.empty() && isDigit(text.front())) {
        // A number too large for 32 bits stays large: it must never wrap round into a real start type.
        int64_t value = 0;
        for (char c : text) {
            if (!isDigit(c)) {
                break;
            }
            value = value * 10 + (c - '0');
            if (value > INT32_MAX) {
                return INT32_MAX;
            }
        }
        return static_cast<int32_t>(value);
    }
    for (const StartTypeWord& w : kStartTypeWords) {
        if (equalsLowered(text, w.text)) {
            return w.startType;
        }
    }
    return 3;
}

const char* serviceStartWord(int32_t startType) {
    for (const StartTypeWord& w : kStartTypeWords) {
        if (w.startType == startType) {
            return w.text.data();
        }
    }
    return "demand";
}

uint32_t parseDwordData(std::string_view text) {
    // strtoul with base 0 where unsigned long has 32 bits, as on Windows: leading blanks, an optional sign,
    // "0x" for hexadecimal and a leading "0" for octal; conversion stops at the first invalid character, no
    // digits give 0, a number past 32 bits gives 0xFFFFFFFF and a minus sign negates modulo 2^32.
    size_t i = 0;
    while (i < text.size() && isSpace(text[i])) {
        ++i;
    }
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    int base = 10;
    if (i < text.size() && text[i] == '0') {
        base = 8;
        // "0x" counts as a prefix only when a hexadecimal digit follows; otherwise the "0" alone is the number.
        if (i + 2 < text.size() && (text[i + 1] == 'x' || text[i + 1] == 'X') && digitValue(text[i + 2], 16) >= 0) {
            base = 16;
            i += 2;
        }
    }
    uint64_t value = 0;
    bool overflow = false;
    for (; i < text.size(); ++i) {
        const int d = digitValue(text[i], base);
        if (d < 0) {
            break;
        }
        value = value * static_cast<uint64_t>(base) + static_cast<uint64_t>(d);
        if (value > UINT32_MAX) {
            overflow = true;
            value = UINT32_MAX;  // keeps the product small; further digits cannot bring it back
        }
    }
    if (overflow) {
        return UINT32_MAX;
    }
    const auto result = static_cast<uint32_t>(value);
    return negative ? static_cast<uint32_t>(0u - result) : result;
}
