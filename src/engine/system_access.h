// The engine's window on the registry and the service manager: small primitives that open what they need,
// do one thing, close every handle and report success as a plain value. The Windows build implements them
// in system_access_win32.cpp; the native build links in-memory stand-ins from tests/fakes/.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "catalog/tweak.h"

// All registry primitives address the 64-bit view. An out-of-range hive opens HKEY_CURRENT_USER.
bool regReadDword(RegistryHive hive, const std::wstring& keyPath, const std::wstring& valueName, uint32_t& out);
bool regReadString(RegistryHive hive, const std::wstring& keyPath, const std::wstring& valueName, std::wstring& out);
bool regWriteDword(RegistryHive hive, const std::wstring& keyPath, const std::wstring& valueName, uint32_t data);
bool regWriteString(RegistryHive hive, const std::wstring& keyPath, const std::wstring& valueName,
                    const std::wstring& data);
// True when the value is now absent, including when the key or value never existed.
bool regDeleteValue(RegistryHive hive, const std::wstring& keyPath, const std::wstring& valueName);

// What an exact undo keeps of a value: its registry type (REG_SZ 1, REG_DWORD 4, ...) and its bytes exactly as
// stored, so that putting it back gives the same value whatever its type.
struct RegistryRawValue {
    uint32_t type = 0;
    std::vector<uint8_t> bytes;
    bool operator==(const RegistryRawValue&) const = default;
};

// Whether a key or value is there. Failed: it could not be asked (access refused, a broken registry), which
// is not the same as absent.
enum class RegistryPresence { Present, Absent, Failed };

RegistryPresence regReadRaw(RegistryHive hive, const std::wstring& keyPath, const std::wstring& valueName,
                            RegistryRawValue& out);
// Creates the key (and its missing ancestors) when needed.
bool regWriteRaw(RegistryHive hive, const std::wstring& keyPath, const std::wstring& valueName,
                 const RegistryRawValue& value);
// A key that exists but refuses to be opened counts as present.
RegistryPresence regKeyPresence(RegistryHive hive, const std::wstring& keyPath);
// Deletes the key when it holds no value and no subkey. True when it is gone (or never was); false when it
// still holds something or could not be deleted.
bool regDeleteKeyIfEmpty(RegistryHive hive, const std::wstring& keyPath);

// The Windows start type (0 boot .. 4 disabled), or -1 when the service cannot be queried.
int32_t serviceQueryStartType(const std::wstring& serviceName);
// Whether the service is installed: Absent only when the service manager says it does not exist (an
// edition without it, or one removed); Failed when the manager could not be asked.
RegistryPresence servicePresence(const std::wstring& serviceName);
bool serviceSetStartType(const std::wstring& serviceName, int32_t startType);
// A service's start type with its delayed-automatic-start flag (which only matters for automatic start).
struct ServiceStartConfig {
    int32_t startType = -1;
    // Empty when the service manager cannot say (Wine's does not know the question).
    std::optional<bool> delayedAutoStart;
    bool operator==(const ServiceStartConfig&) const = default;
};
// False when the service cannot be queried.
bool serviceQueryStartConfig(const std::wstring& serviceName, ServiceStartConfig& out);
bool serviceSetDelayedAutoStart(const std::wstring& serviceName, bool delayed);
// True when the stop request was accepted; does not wait for the service to stop.
bool serviceStop(const std::wstring& serviceName);
