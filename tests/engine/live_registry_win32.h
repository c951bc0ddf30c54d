// Reads the prefix's registry straight through the Win32 API, apart from the program's own primitives, so a
// test checks what a batch really wrote.
#pragma once

#include <windows.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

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

// A value exactly as stored, its type and bytes; empty when it is absent.
inline std::optional<std::pair<DWORD, std::vector<BYTE>>> liveRaw(HKEY root, const std::string& key,
                                                                  const std::string& name) {
    HKEY opened = nullptr;
    if (RegOpenKeyExW(root, toWide(key).c_str(), 0, KEY_QUERY_VALUE | KEY_WOW64_64KEY, &opened) != ERROR_SUCCESS) {
        return std::nullopt;
    }
    DWORD type = 0;
    DWORD size = 0;
    std::optional<std::pair<DWORD, std::vector<BYTE>>> value;
    if (RegQueryValueExW(opened, toWide(name).c_str(), nullptr, &type, nullptr, &size) == ERROR_SUCCESS) {
        std::vector<BYTE> bytes(size);
        if (RegQueryValueExW(opened, toWide(name).c_str(), nullptr, &type, bytes.data(), &size) == ERROR_SUCCESS) {
            bytes.resize(size);
            value = std::make_pair(type, bytes);
        }
    }
    RegCloseKey(opened);
    return value;
}

inline bool liveKeyExists(HKEY root, const std::string& key) {
    HKEY opened = nullptr;
    if (RegOpenKeyExW(root, toWide(key).c_str(), 0, KEY_QUERY_VALUE | KEY_WOW64_64KEY, &opened) != ERROR_SUCCESS) {
        return false;
    }
    RegCloseKey(opened);
    return true;
}

// Writes a value of any type, creating its key.
inline bool liveSetRaw(HKEY root, const std::string& key, const std::string& name, DWORD type,
                       const std::vector<BYTE>& bytes) {
    HKEY opened = nullptr;
    if (RegCreateKeyExW(root, toWide(key).c_str(), 0, nullptr, 0, KEY_SET_VALUE | KEY_WOW64_64KEY, nullptr, &opened,
                        nullptr) != ERROR_SUCCESS) {
        return false;
    }
    const bool ok = RegSetValueExW(opened, toWide(name).c_str(), 0, type, bytes.data(),
                                   static_cast<DWORD>(bytes.size())) == ERROR_SUCCESS;
    RegCloseKey(opened);
    return ok;
}

// Removes the key with everything below it; an absent key is fine.
inline void liveDeleteTree(HKEY root, const std::string& key) {
    RegDeleteTreeW(root, toWide(key).c_str());
    RegDeleteKeyExW(root, toWide(key).c_str(), KEY_WOW64_64KEY, 0);
}

inline void liveDeleteValue(HKEY root, const std::string& key, const std::string& name) {
    HKEY opened = nullptr;
    if (RegOpenKeyExW(root, toWide(key).c_str(), 0, KEY_SET_VALUE | KEY_WOW64_64KEY, &opened) == ERROR_SUCCESS) {
        RegDeleteValueW(opened, toWide(name).c_str());
        RegCloseKey(opened);
    }
}
