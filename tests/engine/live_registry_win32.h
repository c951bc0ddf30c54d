// Reads the prefix's registry straight through the Win32 API, apart from the program's own primitives, so a
// test checks what a batch really wrote.
#pragma once

#include <windows.h>

#include <optional>
#include <string>

#include "base/wide_text.h"

inline std::optional<DWORD> liveDword(HKEY root, const std::string& key, const std::string& name) {
    DWORD value = 0;
    DWORD size = sizeof value;
    if (RegGetValueW(root, toWide(key).c_str(), toWide(name).c_str(), RRF_RT_REG_DWORD | RRF_SUBKEY_WOW6464KEY, nullptr,
                     &value, &size) != ERROR_SUCCESS) {
        return std::nullopt;
    }
    return value;
}
