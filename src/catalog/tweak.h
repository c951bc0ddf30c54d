// The tweak record and the catalog that owns the 75 built-in records and their live states.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "catalog/windows_scope.h"

enum class Category : int32_t { Privacy = 0, Performance = 1, Gaming = 2, Network = 3, Debloat = 4, Startup = 5 };

enum class SafetyLevel : int32_t { Safe = 0, Caution = 1, Advanced = 2 };

enum class TweakKind : int32_t { Registry = 0, Service = 1, AppRemoval = 2, Command = 3, TaskCommand = 4 };

enum class RegistryHive : int32_t { HKLM = 0, HKCU = 1, HKCR = 2, HKU = 3 };

enum class ValueType : int32_t { Dword = 0, String = 1 };

// Checking: the record's state is read back by a query that has not answered yet (start-up, after a batch).
// NeedsAdmin: Windows lets only an elevated process read this setting, and this one is not.
// NotApplicable: what the record changes does not exist on this machine (a service this edition lacks or that
// was removed, scheduled tasks none of which is there, no adapter with power saving): nothing to apply, to
// revert or to check.
enum class TweakState : int32_t { Unknown = 0, Applied = 1, NotApplied = 2, Checking = 3, NeedsAdmin = 4, NotApplicable = 5 };

struct Tweak {
    std::string id;
    std::string title;
    std::string description;
    Category category = Category::Privacy;
    SafetyLevel safety = SafetyLevel::Safe;
    TweakKind kind = TweakKind::Registry;
    RegistryHive hive = RegistryHive::HKLM;
    std::string keyPath;
    std::string regValue;
    ValueType valueType = ValueType::Dword;
    std::string enabledData;
    std::string defaultData;
    std::string serviceName;
    std::string packageName;
    std::string applyCommand;
    std::string revertCommand;
    bool rebootRequired = false;
    std::string notes;
    // The editions and builds where Windows honours the record; empty: all of them.
    WindowsScope scope;
};

struct TweakCatalog {
    std::vector<Tweak> tweaks;
    // One detection result per tweak, read by the UI thread while the batch worker rewrites it, so every
    // entry is a 32-bit atomic; the vector is sized once by load() and never resized afterwards.
    std::vector<std::atomic<int32_t>> states;

    // The edition and build of the Windows the states are read on, read once (engine/windows_release.h);
    // unknown until then, and an unknown Windows honours every record.
    WindowsRelease windows;

    void load();
    int indexOf(std::string_view id) const;

    TweakState stateOf(size_t index) const {
        return static_cast<TweakState>(states[index].load(std::memory_order_relaxed));
    }
    // Whether this Windows honours the record (its scope, the release, and for a Store app its state).
    WindowsEffect effectOf(size_t index) const;
};

// Appends the fixed records, in catalog order.
void buildCatalog(std::vector<Tweak>& out);

const char* categoryName(int32_t category);
inline const char* categoryName(Category c) {
    return categoryName(static_cast<int32_t>(c));
}
bool needsElevation(const Tweak& t);
// A key under HKCU\Software\Policies (given below the hive): the account's own, but only administrators may
// write it.
bool isUserPolicyKey(std::string_view keyPath);
// "delete value", "delete" or the empty text: the registry value is to be absent.
bool isDeleteMarker(std::string_view data);
// A service start-type text ("4", "disabled", "Manual", ...) as the Windows start type.
int32_t parseStartType(std::string_view text);
// The word sc.exe takes for a Windows start type ("boot", "system", "auto", "demand", "disabled"); "demand"
// for any other value.
const char* serviceStartWord(int32_t startType);
// strtoul with base 0 for a 32-bit unsigned long (as on Windows): the encoding of DWORD data in the catalog.
uint32_t parseDwordData(std::string_view text);
// One line saying exactly what the tweak changes.
std::string describeChange(const Tweak& t);
// "Automatic", "Manual", "Disabled", ... for a Windows start type; "?" for another number.
const char* startTypeName(int32_t startType);
