// The record builders and the catalog's construction order.
#include "catalog/record_builders.h"

#include "catalog/registry_names.h"

#include <utility>

namespace records {

namespace {

// Wraps the hive name and key path in double quotes so reg.exe reads a path with blanks as one
// argument, e.g. "Control Panel\Mouse" under HKCU becomes the hive's name, a backslash, then
// Control Panel\Mouse, all inside one pair of quotes.
std::string quotedKey(RegistryHive hive, std::string_view keyPath) {
    std::string key = "\"";
    key += hiveName(hive);
    key += '\\';
    key += keyPath;
    key += '"';
    return key;
}

// Fills only the fields every kind shares; the kind-specific fields and both command lines are
// left for the calling builder to set.
Tweak baseTweak(const char* id, Category category, TweakKind kind, SafetyLevel safety, bool reboot, const char* title,
                Texts texts) {
    Tweak t;
    t.id = id;
    t.title = title;
    t.description = texts.description;
    t.category = category;
    t.safety = safety;
    t.kind = kind;
    t.rebootRequired = reboot;
    t.notes = texts.notes;
    return t;
}

// Reads hive, keyPath, regValue and valueType from t, so those must already be set. Data that
// isDeleteMarker accepts, such as kDeleteValue, yields reg delete and ignores the value type.
std::string registryLine(const Tweak& t, const std::string& data) {
    if (isDeleteMarker(data)) {
        return regDeleteLine(t.hive, t.keyPath, t.regValue);
    }
    return regAddLine(t.hive, t.keyPath, t.regValue, t.valueType, data);
}

// The word sc.exe takes for the start type a record's data names.
const char* scStartWord(std::string_view data) {
    // Goes through the numeric start type, so every spelling comes out as the first word of its
    // type: "manual" gives 3 and so "demand", and "automatic" gives "auto". Unknown words parse as
    // 3, and numbers with no word, such as "9", also fall back to "demand".
    return serviceStartWord(parseStartType(data));
}

}  // namespace

std::string regAddLine(RegistryHive hive, std::string_view keyPath, std::string_view valueName, ValueType type,
                       std::string_view data) {
    // Every type other than Dword is written as REG_SZ with its data in quotes. A DWORD such as
    // "4294967295" stays bare.
    const bool isString = type != ValueType::Dword;
    std::string line = "reg add " + quotedKey(hive, keyPath);
    line += " /v ";
    line += valueName;
    line += isString ? " /t REG_SZ /d " : " /t REG_DWORD /d ";
    if (isString) {
        line += '"';
        line += data;
        line += '"';
    } else {
        line += data;
    }
    // /f makes reg overwrite an existing value without asking, so the line runs unattended.
    line += " /f";
    return line;
}

std::string regDeleteLine(RegistryHive hive, std::string_view keyPath, std::string_view valueName) {
    std::string line = "reg delete " + quotedKey(hive, keyPath);
    line += " /v ";
    line += valueName;
    line += " /f";
    return line;
}

Tweak registryTweak(const char* id, Category category, RegistryHive hive, const char* keyPath, const char* regValue,
                    ValueType type, const char* enabledData, const char* defaultData, SafetyLevel safety, bool reboot,
                    const char* title, Texts texts) {
    Tweak t = baseTweak(id, category, TweakKind::Registry, safety, reboot, title, texts);
    t.hive = hive;
    t.keyPath = keyPath;
    t.regValue = regValue;
    t.valueType = type;
    t.enabledData = enabledData;
    t.defaultData = defaultData;
    // Must come after the field assignments above, because registryLine reads them. Apply and
    // revert differ only in the data passed.
    t.applyCommand = registryLine(t, t.enabledData);
    t.revertCommand = registryLine(t, t.defaultData);
    return t;
}

// Only the two command lines change. The registry fields set by registryTweak still name the
// single value the record describes.
Tweak withCommands(Tweak t, const char* applyCommand, const char* revertCommand) {
    t.applyCommand = applyCommand;
    t.revertCommand = revertCommand;
    return t;
}

Tweak withScope(Tweak t, WindowsScope scope) {
    t.scope = std::move(scope);
    return t;
}

Tweak serviceTweak(const char* id, Category category, const char* serviceName, const char* enabledData,
                   const char* defaultData, SafetyLevel safety, bool reboot, const char* title, Texts texts,
                   StepJoin join) {
    Tweak t = baseTweak(id, category, TweakKind::Service, safety, reboot, title, texts);
    t.serviceName = serviceName;
    t.enabledData = enabledData;
    t.defaultData = defaultData;
    const std::string name = serviceName;
    // With CarryOn the stop or start step runs even when sc config fails. The default joins with
    // && and skips it.
    const char* joiner = join == StepJoin::CarryOn ? " & " : " && ";
    // For example, service Foo with enabledData "disabled" gives: sc config Foo start= disabled &&
    // sc stop Foo.
    t.applyCommand = "sc config " + name + " start= " + scStartWord(t.enabledData) + joiner + "sc stop " + name;
    t.revertCommand = "sc config " + name + " start= " + scStartWord(t.defaultData) + joiner + "sc start " + name;
    return t;
}

Tweak appRemovalTweak(const char* id, const char* packageName, SafetyLevel safety, const char* title, Texts texts,
                      const char* notStagedMessage) {
    // Category and reboot flag are fixed here, so every app removal is a Debloat record that needs
    // no restart.
    Tweak t = baseTweak(id, Category::Debloat, TweakKind::AppRemoval, safety, kNoReboot, title, texts);
    t.packageName = packageName;
    const std::string name = packageName;
    t.applyCommand =
        R"ps(powershell -NoProfile -Command "Get-AppxPackage -Name ')ps" + name + R"ps(' | Remove-AppxPackage")ps";
    // cmd.exe passes the backslash-quote pairs on, so PowerShell sees a quoted manifest path.
    t.revertCommand = R"ps(powershell -NoProfile -Command "$p = Get-AppxPackage -AllUsers -Name ')ps" + name +
                      R"ps('; if ($p -and $p.InstallLocation) { $p | ForEach-Object { Add-AppxPackage )ps"
                      R"ps(-DisableDevelopmentMode -Register \"$($_.InstallLocation)\AppXManifest.xml\" } } )ps"
                      R"ps(else { Write-Output ')ps" +
                      std::string(notStagedMessage) + R"ps(' }")ps";
    return t;
}

Tweak commandTweak(const char* id, Category category, TweakKind kind, const char* enabledData, const char* defaultData,
                   SafetyLevel safety, bool reboot, const char* title, const char* applyCommand,
                   const char* revertCommand, Texts texts) {
    Tweak t = baseTweak(id, category, kind, safety, reboot, title, texts);
    t.enabledData = enabledData;
    t.defaultData = defaultData;
    t.applyCommand = applyCommand;
    t.revertCommand = revertCommand;
    return t;
}

}  // namespace records

// Appends without clearing out, so a vector that already holds records shifts every catalog index
// by its size.
void buildCatalog(std::vector<Tweak>& out) {
    // Category by category in their numeric order: the index of a record is its position here.
    records::appendPrivacy(out);
    records::appendPerformance(out);
    records::appendGaming(out);
    records::appendNetwork(out);
    records::appendDebloat(out);
    records::appendStartup(out);
}
