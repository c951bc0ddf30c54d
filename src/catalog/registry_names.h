// The short root-key names that command lines and change descriptions both print.
#pragma once

#include "catalog/tweak.h"

// "HKLM", "HKCU", "HKCR" or "HKU". An out-of-range hive reads as "HKLM" (the engine opens HKEY_CURRENT_USER
// for it, but no catalog record carries one).
inline const char* hiveName(RegistryHive hive) {
    switch (hive) {
        case RegistryHive::HKCU:
            return "HKCU";
        case RegistryHive::HKCR:
            return "HKCR";
        case RegistryHive::HKU:
            return "HKU";
        default:
            return "HKLM";
    }
}
