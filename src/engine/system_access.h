// The engine's window on the registry and the service manager: small primitives that open what they need,
// do one thing, close every handle and report success as a plain value. The Windows build implements them
// in system_access_win32.cpp; the native build links in-memory stand-ins from tests/fakes/.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "catalog/tweak.h"

// All registry primitives address the 64-bit view. An out-of-range hive opens HKEY_CURRENT_USER.
bool regReadDword(RegistryHive hive, const std::wstring& keyPath, const std::wstring& valueName, uint32_t& out);
bool regReadString(RegistryHive hive, const std::wstring& keyPath, const std::wstring& valueName, std::wstring& out);
bool regWriteDword(RegistryHive hive, const std::wstring& keyPath, const std::wstring& valueName, uint32_t data);
bool regWriteString(RegistryHive hive, const std::wstring& keyPath, const std::wstring& valueName,
                    const std::wstring& data);
// True when the value is now absent, including when the key or value never existed.
bool regDeleteValue(RegistryHive hive, const std::wstring& keyPath, const std::wstring& valueName);

// The Windows start type (0 boot .. 4 disabled), or -1 when the service cannot be queried.
int32_t serviceQueryStartType(const std::wstring& serviceName);
bool serviceSetStartType(const std::wstring& serviceName, int32_t startType);
// True when the stop request was accepted; does not wait for the service to stop.
bool serviceStop(const std::wstring& serviceName);
