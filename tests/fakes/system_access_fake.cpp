// The registry and service manager kept in memory for the native build. A mutex guards the maps because the
// batch worker and the tests' own threads may reach them at once; the real ones are thread-safe too.
#include <algorithm>
#include <map>
#include <mutex>
#include <tuple>

#include "base/wide_text.h"
#include "engine/system_access.h"
#include "fakes/fake_system.h"

namespace {

using Key = std::tuple<int32_t, std::wstring, std::wstring>;

struct State {
    std::mutex mutex;
    std::map<Key, fake::RegValue> values;
    std::map<std::pair<int32_t, std::wstring>, bool> keys;
    std::map<std::wstring, int32_t> services;
    std::map<std::wstring, int> stops;
    bool machineReadOnly = false;
    bool registryBroken = false;
    bool servicesLocked = false;
    int calls = 0;
};

State& state() {
    static State s;
    return s;
}

std::wstring folded(const std::wstring& text) {
    std::wstring out = text;
    std::transform(out.begin(), out.end(), out.begin(),
                   [](wchar_t c) { return (c >= L'A' && c <= L'Z') ? static_cast<wchar_t>(c + 32) : c; });
    return out;
}

int32_t hiveOf(RegistryHive hive) {
    const auto h = static_cast<int32_t>(hive);
    return (h == 0 || h == 2 || h == 3) ? h : 1;  // anything else opens HKEY_CURRENT_USER
}

Key keyOf(RegistryHive hive, const std::wstring& key, const std::wstring& name) {
    return {hiveOf(hive), folded(key), folded(name)};
}

bool writable(RegistryHive hive) {
    State& s = state();
    return !s.registryBroken && !(s.machineReadOnly && hiveOf(hive) == 0);
}

void storeValue(RegistryHive hive, const std::wstring& key, const std::wstring& name, fake::RegValue v) {
    State& s = state();
    s.keys[{hiveOf(hive), folded(key)}] = true;
    s.values[keyOf(hive, key, name)] = std::move(v);
}

}  // namespace

namespace fake {

void resetSystem() {
    State& s = state();
    std::lock_guard lock(s.mutex);
    s.values.clear();
    s.keys.clear();
    s.services.clear();
    s.stops.clear();
    s.machineReadOnly = false;
    s.registryBroken = false;
    s.servicesLocked = false;
    s.calls = 0;
}

void setDword(RegistryHive hive, const std::string& key, const std::string& name, uint32_t data) {
    std::lock_guard lock(state().mutex);
    storeValue(hive, toWide(key), toWide(name), RegValue{RegValue::Type::Dword, data, {}});
}

void setString(RegistryHive hive, const std::string& key, const std::string& name, const std::wstring& data) {
    std::lock_guard lock(state().mutex);
    storeValue(hive, toWide(key), toWide(name), RegValue{RegValue::Type::String, 0, data});
}

void setOtherType(RegistryHive hive, const std::string& key, const std::string& name) {
    std::lock_guard lock(state().mutex);
    storeValue(hive, toWide(key), toWide(name), RegValue{RegValue::Type::Other, 0, {}});
}

std::optional<RegValue> value(RegistryHive hive, const std::string& key, const std::string& name) {
    State& s = state();
    std::lock_guard lock(s.mutex);
    auto it = s.values.find(keyOf(hive, toWide(key), toWide(name)));
    if (it == s.values.end()) {
        return std::nullopt;
    }
    return it->second;
}

bool keyExists(RegistryHive hive, const std::string& key) {
    State& s = state();
    std::lock_guard lock(s.mutex);
    return s.keys.count({hiveOf(hive), folded(toWide(key))}) != 0;
}

void setMachineHiveReadOnly(bool readOnly) {
    std::lock_guard lock(state().mutex);
    state().machineReadOnly = readOnly;
}

void setRegistryBroken(bool broken) {
    std::lock_guard lock(state().mutex);
    state().registryBroken = broken;
}

int systemCallCount() {
    std::lock_guard lock(state().mutex);
    return state().calls;
}

void addService(const std::string& name, int32_t startType) {
    std::lock_guard lock(state().mutex);
    state().services[folded(toWide(name))] = startType;
}

int32_t serviceStartType(const std::string& name) {
    State& s = state();
    std::lock_guard lock(s.mutex);
    auto it = s.services.find(folded(toWide(name)));
    return it == s.services.end() ? -1 : it->second;
}

int serviceStopRequests(const std::string& name) {
    State& s = state();
    std::lock_guard lock(s.mutex);
    auto it = s.stops.find(folded(toWide(name)));
    return it == s.stops.end() ? 0 : it->second;
}

void setServicesLocked(bool locked) {
    std::lock_guard lock(state().mutex);
    state().servicesLocked = locked;
}

}  // namespace fake

bool regReadDword(RegistryHive hive, const std::wstring& keyPath, const std::wstring& valueName, uint32_t& out) {
    State& s = state();
    std::lock_guard lock(s.mutex);
    ++s.calls;
    if (s.registryBroken) {
        return false;
    }
    auto it = s.values.find(keyOf(hive, keyPath, valueName));
    if (it == s.values.end() || it->second.type != fake::RegValue::Type::Dword) {
        return false;
    }
    out = it->second.dword;
    return true;
}

bool regReadString(RegistryHive hive, const std::wstring& keyPath, const std::wstring& valueName, std::wstring& out) {
    State& s = state();
    std::lock_guard lock(s.mutex);
    ++s.calls;
    if (s.registryBroken) {
        return false;
    }
    auto it = s.values.find(keyOf(hive, keyPath, valueName));
    if (it == s.values.end() || it->second.type != fake::RegValue::Type::String) {
        return false;
    }
    const std::wstring& text = it->second.text;
    out = text.substr(0, text.find(L'\0'));
    return true;
}

bool regWriteDword(RegistryHive hive, const std::wstring& keyPath, const std::wstring& valueName, uint32_t data) {
    std::lock_guard lock(state().mutex);
    ++state().calls;
    if (!writable(hive)) {
        return false;
    }
    storeValue(hive, keyPath, valueName, fake::RegValue{fake::RegValue::Type::Dword, data, {}});
    return true;
}

bool regWriteString(RegistryHive hive, const std::wstring& keyPath, const std::wstring& valueName,
                    const std::wstring& data) {
    std::lock_guard lock(state().mutex);
    ++state().calls;
    if (!writable(hive)) {
        return false;
    }
    storeValue(hive, keyPath, valueName, fake::RegValue{fake::RegValue::Type::String, 0, data});
    return true;
}

bool regDeleteValue(RegistryHive hive, const std::wstring& keyPath, const std::wstring& valueName) {
    State& s = state();
    std::lock_guard lock(s.mutex);
    ++s.calls;
    if (s.registryBroken) {
        return false;
    }
    if (!s.keys.count({hiveOf(hive), folded(keyPath)})) {
        return true;  // a missing key means the value is already absent
    }
    if (!writable(hive)) {
        return false;
    }
    s.values.erase(keyOf(hive, keyPath, valueName));
    return true;
}

int32_t serviceQueryStartType(const std::wstring& serviceName) {
    State& s = state();
    std::lock_guard lock(s.mutex);
    ++s.calls;
    auto it = s.services.find(folded(serviceName));
    return it == s.services.end() ? -1 : it->second;
}

bool serviceSetStartType(const std::wstring& serviceName, int32_t startType) {
    State& s = state();
    std::lock_guard lock(s.mutex);
    ++s.calls;
    auto it = s.services.find(folded(serviceName));
    if (it == s.services.end() || s.servicesLocked || startType < 0 || startType > 4) {
        return false;
    }
    it->second = startType;
    return true;
}

bool serviceStop(const std::wstring& serviceName) {
    State& s = state();
    std::lock_guard lock(s.mutex);
    ++s.calls;
    if (!s.services.count(folded(serviceName))) {
        return false;
    }
    ++s.stops[folded(serviceName)];
    return true;
}
