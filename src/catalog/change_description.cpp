// One line per tweak saying exactly what it changes, shown on the card and in the review list before
// anything is applied. Built from the record alone; the live system is never consulted.
#include <string>

#include "catalog/registry_names.h"
#include "catalog/tweak.h"

const char* startTypeName(int32_t startType) {
    switch (startType) {
        case 0:
            return "Boot";
        case 1:
            return "System";
        case 2:
            return "Automatic";
        case 3:
            return "Manual";
        case 4:
            return "Disabled";
        default:
            return "?";
    }
}

namespace {

std::string describeRegistry(const Tweak& t) {
    std::string line = hiveName(t.hive);
    line += '\\';
    line += t.keyPath;
    line += '\\';
    line += t.regValue;
    line += "  =  ";
    line += t.enabledData;
    line += t.valueType != ValueType::Dword ? "  (REG_SZ)" : "  (REG_DWORD)";
    if (isDeleteMarker(t.defaultData)) {
        line += "   [revert: delete value]";
    } else {
        line += "   [revert: ";
        line += t.defaultData;
        line += ']';
    }
    return line;
}

std::string describeService(const Tweak& t) {
    // The state a revert restores comes first, the state the tweak sets second.
    std::string line = "service ";
    line += t.serviceName;
    line += ":  start  ";
    line += startTypeName(parseStartType(t.defaultData));
    line += " -> ";
    line += startTypeName(parseStartType(t.enabledData));
    return line;
}

}  // namespace

std::string describeChange(const Tweak& t) {
    switch (t.kind) {
        case TweakKind::Registry:
            return describeRegistry(t);
        case TweakKind::Service:
            return describeService(t);
        case TweakKind::AppRemoval:
            return "Remove UWP app:  " + t.packageName + "   [revert: reinstall]";
        default:
            return t.applyCommand;
    }
}
