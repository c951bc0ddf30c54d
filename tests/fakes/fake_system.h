// In-memory stand-ins for the registry and the service manager on the native build. Tests set them up,
// run engine code against them, and read back what it did. Key paths and names compare case-insensitively,
// as in the real registry.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "catalog/tweak.h"

namespace fake {

// What one stored value holds: a DWORD, a REG_SZ (which may contain NULs), or a value of another type.
struct RegValue {
    enum class Type { Dword, String, Other } type = Type::Dword;
    uint32_t dword = 0;
    std::wstring text;
};

void resetSystem();
// Whose HKEY_CURRENT_USER the registry shows: account 0 (the default) or another, each with values of its own.
void useUserHive(int account);

void setDword(RegistryHive hive, const std::string& key, const std::string& name, uint32_t data);
void setString(RegistryHive hive, const std::string& key, const std::string& name, const std::wstring& data);
void setOtherType(RegistryHive hive, const std::string& key, const std::string& name);
// Any type and bytes, as RegSetValueExW stores them.
void setRaw(RegistryHive hive, const std::string& key, const std::string& name, uint32_t type,
            std::vector<uint8_t> bytes);
std::optional<RegValue> value(RegistryHive hive, const std::string& key, const std::string& name);
// The value's type and bytes exactly as stored.
std::optional<std::pair<uint32_t, std::vector<uint8_t>>> rawValue(RegistryHive hive, const std::string& key,
                                                                  const std::string& name);
// Keys exist on their own, with their ancestors: storing a value creates its key and every key above it.
void createKey(RegistryHive hive, const std::string& key);
bool keyExists(RegistryHive hive, const std::string& key);
// Writes and deletes under HKLM fail, as for an unelevated process.
void setMachineHiveReadOnly(bool readOnly);
// Every registry call fails, as when the registry cannot be reached at all.
void setRegistryBroken(bool broken);
// How many registry and service calls have been made since the last reset.
int systemCallCount();

void addService(const std::string& name, int32_t startType, bool delayedAutoStart = false);
bool serviceDelayedAutoStart(const std::string& name);
// -1 when the service does not exist.
int32_t serviceStartType(const std::string& name);
int serviceStopRequests(const std::string& name);
// Start-type changes are refused, as without administrator rights.
void setServicesLocked(bool locked);
// Every service call fails, as when the service manager cannot be reached: no service reads as missing.
void setServiceManagerBroken(bool broken);

}  // namespace fake
