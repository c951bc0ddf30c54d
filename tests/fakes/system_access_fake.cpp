// The registry and service manager kept in memory for the native build. A mutex guards the maps because the
// batch worker and the tests' own threads may reach them at once; the real ones are thread-safe too. Values
// are kept as the registry keeps them, a type and bytes, so an exact undo can be checked byte for byte.
#include <algorithm>
#include <cstring>
#include <map>
#include <mutex>
#include <set>
#include <tuple>

#include "base/wide_text.h"
#include "engine/system_access.h"
#include "fakes/fake_system.h"

namespace {

// The Windows registry type codes these three value kinds are stored under.
constexpr uint32_t kRegSz = 1;
constexpr uint32_t kRegBinary = 3;
constexpr uint32_t kRegDword = 4;

using Key = std::tuple<int32_t, std::wstring, std::wstring>;
using KeyPath = std::pair<int32_t, std::wstring>;

struct Service {
    // Every service added with addService has both fields set, so these defaults only seed a new
    // entry.
    int32_t startType = 3;
    bool delayed = false;
};

struct State {
    std::mutex mutex;
    // Only a value's own key path goes into keys when it is stored; the keys of values are never
    // read back from this map.
    std::map<Key, RegistryRawValue> values;
    std::set<KeyPath> keys;
    std::map<std::wstring, Service> services;
    // How many serviceStop calls each service got, by folded name.
    std::map<std::wstring, int> stops;
    bool machineReadOnly = false;
    bool registryBroken = false;
    bool servicesLocked = false;
    bool servicesBroken = false;
    // Incremented by each program-side call below (the reg and service functions), never by the
    // fake:: setters tests use.
    int calls = 0;
    int userHive = 1;  // where HKEY_CURRENT_USER's values are kept: one root per account
};

State& state() {
    static State s;
    return s;
}

// ASCII letters only are lowered: "Software\\A" and "software\\a" are one key, while other
// characters compare as they are.
std::wstring folded(const std::wstring& text) {
    std::wstring out = text;
    std::transform(out.begin(), out.end(), out.begin(),
                   [](wchar_t c) { return (c >= L'A' && c <= L'Z') ? static_cast<wchar_t>(c + 32) : c; });
    return out;
}

int32_t hiveOf(RegistryHive hive) {
    const auto h = static_cast<int32_t>(hive);
    // Hive 0, 2 and 3 are kept as they are; every other hive goes to the current account's root, 1
    // unless useUserHive picked another.
    return (h == 0 || h == 2 || h == 3) ? h : state().userHive;  // anything else opens HKEY_CURRENT_USER
}

Key keyOf(RegistryHive hive, const std::wstring& key, const std::wstring& name) {
    return {hiveOf(hive), folded(key), folded(name)};
}

bool hasKey(RegistryHive hive, const std::wstring& key) {
    return state().keys.count({hiveOf(hive), folded(key)}) != 0;
}

bool writable(RegistryHive hive) {
    State& s = state();
    // setMachineHiveReadOnly affects hive 0 only; a broken registry refuses writes to every hive.
    return !s.registryBroken && !(s.machineReadOnly && hiveOf(hive) == 0);
}

// RegCreateKeyExW: the key and every missing key above it.
void createKeys(RegistryHive hive, const std::wstring& key) {
    const std::wstring path = folded(key);
    // "Software\\A\\B" inserts "software", "software\\a" and "software\\a\\b", so keyExists and
    // regKeyPresence see each parent.
    for (size_t at = path.find(L'\\'); at != std::wstring::npos; at = path.find(L'\\', at + 1)) {
        state().keys.insert({hiveOf(hive), path.substr(0, at)});
    }
    state().keys.insert({hiveOf(hive), path});
}

void storeValue(RegistryHive hive, const std::wstring& key, const std::wstring& name, RegistryRawValue v) {
    createKeys(hive, key);
    // Storing a value creates its key and every parent, as writing through RegCreateKeyExW would.
    state().values[keyOf(hive, key, name)] = std::move(v);
}

RegistryRawValue dwordValue(uint32_t data) {
    RegistryRawValue v{kRegDword, std::vector<uint8_t>(4)};
    // Copies the host's bytes in memory order, which is little-endian on the hosts the native
    // build runs on.
    std::memcpy(v.bytes.data(), &data, 4);  // little-endian, as on Windows
    return v;
}

RegistryRawValue stringValue(const std::wstring& text) {
    RegistryRawValue v{kRegSz, {}};
    for (wchar_t c : text) {
        // Each wchar_t gives its low 16 bits as two bytes, low byte first, then two zero bytes end
        // the string: L"ab" becomes 61 00 62 00 00 00.
        v.bytes.push_back(static_cast<uint8_t>(c & 0xFF));
        v.bytes.push_back(static_cast<uint8_t>((c >> 8) & 0xFF));
    }
    v.bytes.push_back(0);
    v.bytes.push_back(0);
    return v;
}

std::wstring textOf(const RegistryRawValue& v) {
    std::wstring text;
    // Reads pairs of bytes; an odd last byte is ignored.
    for (size_t i = 0; i + 1 < v.bytes.size(); i += 2) {
        text.push_back(static_cast<wchar_t>(v.bytes[i] | (v.bytes[i + 1] << 8)));
    }
    // Drops one trailing terminator only; regReadString also cuts at the first NUL inside.
    if (!text.empty() && text.back() == L'\0') {
        text.pop_back();
    }
    return text;
}

// The caller must hold the mutex: the pointer is into the map and lasts only until it changes.
const RegistryRawValue* find(RegistryHive hive, const std::wstring& key, const std::wstring& name) {
    auto it = state().values.find(keyOf(hive, key, name));
    return it == state().values.end() ? nullptr : &it->second;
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
    s.servicesBroken = false;
    s.calls = 0;
    s.userHive = 1;
}

void useUserHive(int account) {
    std::lock_guard lock(state().mutex);
    // Account 0 is the default root 1; account n gets 100 + n, so account 2 reads and writes root
    // 102, apart from hives 0, 2 and 3.
    state().userHive = account == 0 ? 1 : 100 + account;
}

void setDword(RegistryHive hive, const std::string& key, const std::string& name, uint32_t data) {
    std::lock_guard lock(state().mutex);
    storeValue(hive, toWide(key), toWide(name), dwordValue(data));
}

void setString(RegistryHive hive, const std::string& key, const std::string& name, const std::wstring& data) {
    std::lock_guard lock(state().mutex);
    storeValue(hive, toWide(key), toWide(name), stringValue(data));
}

void setOtherType(RegistryHive hive, const std::string& key, const std::string& name) {
    std::lock_guard lock(state().mutex);
    // Three bytes of binary type: a value of a kind the program's DWORD and string reads refuse.
    storeValue(hive, toWide(key), toWide(name), RegistryRawValue{kRegBinary, {1, 2, 3}});
}

void setRaw(RegistryHive hive, const std::string& key, const std::string& name, uint32_t type,
            std::vector<uint8_t> bytes) {
    std::lock_guard lock(state().mutex);
    storeValue(hive, toWide(key), toWide(name), RegistryRawValue{type, std::move(bytes)});
}

std::optional<RegValue> value(RegistryHive hive, const std::string& key, const std::string& name) {
    std::lock_guard lock(state().mutex);
    const RegistryRawValue* raw = find(hive, toWide(key), toWide(name));
    if (raw == nullptr) {
        return std::nullopt;
    }
    RegValue v;
    // A DWORD of any other size than 4 is reported as Other, as is any type but string.
    if (raw->type == kRegDword && raw->bytes.size() == 4) {
        v.type = RegValue::Type::Dword;
        std::memcpy(&v.dword, raw->bytes.data(), 4);
    } else if (raw->type == kRegSz) {
        v.type = RegValue::Type::String;
        v.text = textOf(*raw);
    } else {
        v.type = RegValue::Type::Other;
    }
    return v;
}

std::optional<std::pair<uint32_t, std::vector<uint8_t>>> rawValue(RegistryHive hive, const std::string& key,
                                                                  const std::string& name) {
    std::lock_guard lock(state().mutex);
    const RegistryRawValue* raw = find(hive, toWide(key), toWide(name));
    if (raw == nullptr) {
        return std::nullopt;
    }
    return std::make_pair(raw->type, raw->bytes);
}

void createKey(RegistryHive hive, const std::string& key) {
    std::lock_guard lock(state().mutex);
    createKeys(hive, toWide(key));
}

bool keyExists(RegistryHive hive, const std::string& key) {
    std::lock_guard lock(state().mutex);
    return hasKey(hive, toWide(key));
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

void addService(const std::string& name, int32_t startType, bool delayedAutoStart) {
    std::lock_guard lock(state().mutex);
    // Adding a name again replaces its start type and delayed flag.
    state().services[folded(toWide(name))] = Service{startType, delayedAutoStart};
}

int32_t serviceStartType(const std::string& name) {
    State& s = state();
    std::lock_guard lock(s.mutex);
    auto it = s.services.find(folded(toWide(name)));
    // -1 for a service that was never added.
    return it == s.services.end() ? -1 : it->second.startType;
}

bool serviceDelayedAutoStart(const std::string& name) {
    State& s = state();
    std::lock_guard lock(s.mutex);
    auto it = s.services.find(folded(toWide(name)));
    return it != s.services.end() && it->second.delayed;
}

int serviceStopRequests(const std::string& name) {
    State& s = state();
    std::lock_guard lock(s.mutex);
    auto it = s.stops.find(folded(toWide(name)));
    return it == s.stops.end() ? 0 : it->second;
}

void setServiceManagerBroken(bool broken) {
    std::lock_guard lock(state().mutex);
    state().servicesBroken = broken;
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
    // A broken registry reads as a missing value; a value of the wrong type or size fails too and
    // leaves out untouched.
    const RegistryRawValue* raw = s.registryBroken ? nullptr : find(hive, keyPath, valueName);
    if (raw == nullptr || raw->type != kRegDword || raw->bytes.size() != 4) {
        return false;
    }
    std::memcpy(&out, raw->bytes.data(), 4);
    return true;
}

bool regReadString(RegistryHive hive, const std::wstring& keyPath, const std::wstring& valueName, std::wstring& out) {
    State& s = state();
    std::lock_guard lock(s.mutex);
    ++s.calls;
    const RegistryRawValue* raw = s.registryBroken ? nullptr : find(hive, keyPath, valueName);
    if (raw == nullptr || raw->type != kRegSz) {
        return false;
    }
    const std::wstring text = textOf(*raw);
    // Stops at the first NUL, so a string holding NULs reads only up to it.
    out = text.substr(0, text.find(L'\0'));
    return true;
}

bool regWriteDword(RegistryHive hive, const std::wstring& keyPath, const std::wstring& valueName, uint32_t data) {
    std::lock_guard lock(state().mutex);
    ++state().calls;
    if (!writable(hive)) {
        return false;
    }
    storeValue(hive, keyPath, valueName, dwordValue(data));
    return true;
}

bool regWriteString(RegistryHive hive, const std::wstring& keyPath, const std::wstring& valueName,
                    const std::wstring& data) {
    std::lock_guard lock(state().mutex);
    ++state().calls;
    if (!writable(hive)) {
        return false;
    }
    storeValue(hive, keyPath, valueName, stringValue(data));
    return true;
}

bool regDeleteValue(RegistryHive hive, const std::wstring& keyPath, const std::wstring& valueName) {
    State& s = state();
    std::lock_guard lock(s.mutex);
    ++s.calls;
    if (s.registryBroken) {
        return false;
    }
    // Checked before writability, so deleting from a missing key succeeds even on a read-only
    // machine hive.
    if (!hasKey(hive, keyPath)) {
        return true;  // a missing key means the value is already absent
    }
    if (!writable(hive)) {
        return false;
    }
    // Only the value goes; its key stays in keys.
    s.values.erase(keyOf(hive, keyPath, valueName));
    return true;
}

RegistryPresence regReadRaw(RegistryHive hive, const std::wstring& keyPath, const std::wstring& valueName,
                            RegistryRawValue& out) {
    State& s = state();
    std::lock_guard lock(s.mutex);
    ++s.calls;
    if (s.registryBroken) {
        // Failed, not Absent, so callers can tell a broken registry from a missing value.
        return RegistryPresence::Failed;
    }
    const RegistryRawValue* raw = find(hive, keyPath, valueName);
    if (raw == nullptr) {
        return RegistryPresence::Absent;
    }
    // Type and bytes are copied as stored, so regWriteRaw can later put back exactly what was
    // read.
    out = *raw;
    return RegistryPresence::Present;
}

bool regWriteRaw(RegistryHive hive, const std::wstring& keyPath, const std::wstring& valueName,
                 const RegistryRawValue& value) {
    std::lock_guard lock(state().mutex);
    ++state().calls;
    if (!writable(hive)) {
        return false;
    }
    storeValue(hive, keyPath, valueName, value);
    return true;
}

RegistryPresence regKeyPresence(RegistryHive hive, const std::wstring& keyPath) {
    State& s = state();
    std::lock_guard lock(s.mutex);
    ++s.calls;
    if (s.registryBroken) {
        return RegistryPresence::Failed;
    }
    return hasKey(hive, keyPath) ? RegistryPresence::Present : RegistryPresence::Absent;
}

bool regDeleteKeyIfEmpty(RegistryHive hive, const std::wstring& keyPath) {
    State& s = state();
    std::lock_guard lock(s.mutex);
    ++s.calls;
    if (!hasKey(hive, keyPath)) {
        // A missing key counts as already deleted unless the registry is broken.
        return !s.registryBroken;
    }
    if (!writable(hive)) {
        return false;
    }
    const std::wstring path = folded(keyPath);
    const int32_t h = hiveOf(hive);
    // Any value stored directly under this key keeps it.
    const bool holdsValue = std::any_of(s.values.begin(), s.values.end(), [&](const auto& entry) {
        return std::get<0>(entry.first) == h && std::get<1>(entry.first) == path;
    });
    const bool holdsKey = std::any_of(s.keys.begin(), s.keys.end(), [&](const KeyPath& k) {
        // A child key is a longer path that starts with this one and a backslash, so
        // "software\\ab" is not a child of "software\\a".
        return k.first == h && k.second.size() > path.size() && k.second.compare(0, path.size(), path) == 0 &&
               k.second[path.size()] == L'\\';
    });
    if (holdsValue || holdsKey) {
        return false;
    }
    // Removes only this key; its parents stay in keys.
    s.keys.erase({h, path});
    return true;
}

int32_t serviceQueryStartType(const std::wstring& serviceName) {
    State& s = state();
    std::lock_guard lock(s.mutex);
    ++s.calls;
    if (s.servicesBroken) {
        return -1;
    }
    auto it = s.services.find(folded(serviceName));
    // -1 both for a broken service manager and for a service that was never added.
    return it == s.services.end() ? -1 : it->second.startType;
}

RegistryPresence servicePresence(const std::wstring& serviceName) {
    State& s = state();
    std::lock_guard lock(s.mutex);
    ++s.calls;
    if (s.servicesBroken) {
        return RegistryPresence::Failed;
    }
    // Failed for a broken service manager, otherwise Present or Absent by folded name.
    return s.services.count(folded(serviceName)) != 0 ? RegistryPresence::Present : RegistryPresence::Absent;
}

bool serviceQueryStartConfig(const std::wstring& serviceName, ServiceStartConfig& out) {
    State& s = state();
    std::lock_guard lock(s.mutex);
    ++s.calls;
    auto it = s.services.find(folded(serviceName));
    // A missing service and a broken manager both fail, leaving out untouched.
    if (it == s.services.end() || s.servicesBroken) {
        return false;
    }
    out = ServiceStartConfig{it->second.startType, it->second.delayed};
    return true;
}

bool serviceSetStartType(const std::wstring& serviceName, int32_t startType) {
    State& s = state();
    std::lock_guard lock(s.mutex);
    ++s.calls;
    auto it = s.services.find(folded(serviceName));
    // A locked or broken manager refuses the change, and so does any start type outside 0 to 4.
    if (it == s.services.end() || s.servicesLocked || s.servicesBroken || startType < 0 || startType > 4) {
        return false;
    }
    it->second.startType = startType;
    return true;
}

bool serviceSetDelayedAutoStart(const std::wstring& serviceName, bool delayed) {
    State& s = state();
    std::lock_guard lock(s.mutex);
    ++s.calls;
    auto it = s.services.find(folded(serviceName));
    // Checks only that the service exists and the manager is unlocked before changing the flag.
    if (it == s.services.end() || s.servicesLocked) {
        return false;
    }
    it->second.delayed = delayed;
    return true;
}

bool serviceStop(const std::wstring& serviceName) {
    State& s = state();
    std::lock_guard lock(s.mutex);
    ++s.calls;
    // Only a known service can be stopped; each stop request adds one to its count and changes
    // nothing else.
    if (!s.services.count(folded(serviceName))) {
        return false;
    }
    ++s.stops[folded(serviceName)];
    return true;
}
