// Undo entries of the catalog's own values, as a record of that tweak holds them: the books only believe an
// entry that names what its tweak changes, so a test's record must be one the tweak could have taken.
#pragma once

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "catalog/command_steps.h"
#include "catalog/tweak.h"
#include "store/undo_record.h"

inline const Tweak& catalogTweak(const std::string& id) {
    static const std::vector<Tweak> tweaks = [] {
        std::vector<Tweak> built;
        buildCatalog(built);
        return built;
    }();
    for (const Tweak& t : tweaks) {
        if (t.id == id) {
            return t;
        }
    }
    throw std::invalid_argument("no tweak " + id);
}

// The first value of `hive` that the tweak touches: present with `bytes` in the type the tweak writes it as
// (REG_DWORD or REG_SZ), or absent when `bytes` is empty.
inline UndoEntry tweakValue(const std::string& id, RegistryHive hive, std::vector<uint8_t> bytes = {}) {
    for (const RegistryOperation& op : touchedRegistryValues(catalogTweak(id))) {
        if (op.hive != hive) {
            continue;
        }
        PriorRegistryValue value;
        value.hive = op.hive;
        value.keyPath = op.keyPath;
        value.valueName = op.valueName;
        value.present = !bytes.empty();
        value.type = value.present ? (op.type == ValueType::Dword ? 4u : 1u) : 0u;
        value.presentKeyDepth = static_cast<size_t>(std::count(op.keyPath.begin(), op.keyPath.end(), '\\')) + 1;
        value.bytes = std::move(bytes);
        return UndoEntry{id, "2026-12-13 09:07:03", std::move(value)};
    }
    throw std::invalid_argument(id + " touches no value of that hive");
}
