/*
 * Turns what the registry or service manager holds now, or what a read-back reported, into one
 * SettingReading per catalog setting, each pairing the text found with the text the tweak wants.
 * readTweak is the entry point. A one-time action gives an empty reading. A tweak without
 * read-back is detected and then read directly through registryReadings or serviceReadings. Any
 * other tweak takes its state and values from the caller's read-back reading. Registry bytes of
 * every type pass through registryValueText, so a value shows in one form wherever it is rendered.
 * A setting that cannot be read keeps kUnreadSetting instead of being dropped, so the rows stay in
 * the tweak's setting order.
 */
#include "engine/setting_reading.h"

#include <cstdio>

#include "base/ascii_case.h"
#include "base/wide_text.h"
#include "catalog/command_steps.h"
#include "catalog/read_back.h"
#include "engine/detect.h"
#include "engine/system_access.h"

namespace {

// Registry type codes as RegistryRawValue::type carries them: REG_SZ, REG_EXPAND_SZ, REG_DWORD and
// REG_QWORD.
constexpr uint32_t kRegSz = 1;
constexpr uint32_t kRegExpandSz = 2;
constexpr uint32_t kRegDword = 4;
constexpr uint32_t kRegQword = 11;

// Reads the bytes as little-endian UTF-16 units, and the i + 1 bound drops an odd trailing byte.
// For example, bytes 41 00 42 00 00 00 give the units A, B and NUL, and the result is "AB" in
// double quotes.
std::string stringValueText(const std::vector<uint8_t>& bytes) {
    std::wstring text;
    for (size_t i = 0; i + 1 < bytes.size(); i += 2) {
        text.push_back(static_cast<wchar_t>(bytes[i] | (bytes[i + 1] << 8)));
    }
    // Only trailing NULs are stripped, so the stored terminator does not show; a NUL in the middle
    // of the text stays.
    while (!text.empty() && text.back() == L'\0') {
        text.pop_back();
    }
    std::string quoted = "\"";
    quoted += toUtf8(text);
    quoted += '"';
    return quoted;
}

// Matches each catalog setting to the touched registry operations by case-insensitive name. A
// setting with no matching operation keeps kUnreadSetting.
std::vector<SettingReading> registryReadings(const Tweak& t) {
    std::vector<SettingReading> readings;
    bool understood = true;
    const std::vector<RegistryOperation> touched = touchedRegistryValues(t, &understood);
    for (const TweakSetting& setting : settingsOf(t)) {
        SettingReading reading{setting.setting, kUnreadSetting, setting.wanted};
        for (const RegistryOperation& op : touched) {
            if (!equalsIgnoringCase(setting.setting, registrySettingName(op.hive, op.keyPath, op.valueName))) {
                continue;
            }
            RegistryRawValue raw;
            // Failed leaves kUnreadSetting, so a refused read is never shown as an absent value.
            switch (regReadRaw(op.hive, toWide(op.keyPath), toWide(op.valueName), raw)) {
                case RegistryPresence::Present:
                    reading.found = registryValueText(true, raw.type, raw.bytes);
                    break;
                case RegistryPresence::Absent:
                    reading.found = kAbsentValue;
                    break;
                case RegistryPresence::Failed:
                    break;
            }
            // Only the first matching operation is read, even when several name the same value.
            break;
        }
        readings.push_back(std::move(reading));
    }
    return readings;
}

// Only the first catalog setting is used, so a service tweak must list at least one.
std::vector<SettingReading> serviceReadings(const Tweak& t) {
    const std::vector<TweakSetting> settings = settingsOf(t);
    SettingReading reading{settings.front().setting, kUnreadSetting, settings.front().wanted};
    ServiceStartConfig config;
    if (serviceQueryStartConfig(toWide(t.serviceName), config)) {
        reading.found = startTypeName(config.startType);
        // Start type 2 is automatic, and the delayed flag is shown only then. An unknown flag
        // counts as not delayed. For example, type 2 with the flag true reads as startTypeName's
        // text followed by " (delayed start)".
        if (config.startType == 2 && config.delayedAutoStart.value_or(false)) {
            reading.found += " (delayed start)";
        }
    } else if (servicePresence(toWide(t.serviceName)) == RegistryPresence::Absent) {
        reading.found = kMissingService;
    }
    return {reading};
}

}  // namespace

std::string registryValueText(bool present, uint32_t type, const std::vector<uint8_t>& bytes) {
    if (!present) {
        return kAbsentValue;
    }
    // The size is checked together with the type, so a DWORD stored with anything other than 4
    // bytes falls through to the hex form.
    if (type == kRegDword && bytes.size() == 4) {
        // Little-endian: bytes 01 00 00 80 give 0x80000001, printed as 2147483649. The top byte is
        // widened before its shift so that it never shifts into the sign bit of an int.
        return std::to_string(static_cast<uint32_t>(bytes[0] | (bytes[1] << 8) | (bytes[2] << 16)) |
                              (static_cast<uint32_t>(bytes[3]) << 24));
    }
    if (type == kRegQword && bytes.size() == 8) {
        uint64_t value = 0;
        // Walks from the last byte down, so the most significant byte is shifted in first.
        for (size_t i = 8; i-- > 0;) {
            value = (value << 8) | bytes[i];
        }
        return std::to_string(value);
    }
    if (type == kRegSz || type == kRegExpandSz) {
        return stringValueText(bytes);
    }
    // Any other type, for example REG_BINARY 3 with bytes 0a ff, reads "type 3 hex:0a,ff". Each
    // chunk in `byte` is a comma, two hex digits and the terminator.
    std::string text = "type " + std::to_string(type) + " hex:";
    for (size_t i = 0; i < bytes.size() && i < 64; ++i) {
        char byte[4];
        std::snprintf(byte, sizeof byte, "%s%02x", i == 0 ? "" : ",", bytes[i]);
        text += byte;
    }
    // At most 64 bytes are shown, and ",..." marks that more were cut.
    return bytes.size() > 64 ? text + ",..." : text;
}

// Only the Registry and Service kinds are read directly; every other kind gives an empty list.
std::vector<SettingReading> readDirectSettings(const Tweak& t) {
    switch (t.kind) {
        case TweakKind::Registry:
            return registryReadings(t);
        case TweakKind::Service:
            return serviceReadings(t);
        default:
            return {};
    }
}

std::string readBackSettingName(const Tweak& t, const std::string& subject) {
    switch (readBackOf(t).form) {
        case ReadBackForm::ScheduledTasks:
            return "scheduled task " + subject;
        case ReadBackForm::AdapterPowerSaving:
            return "power saving of network adapter " + subject;
        default: {
            const std::vector<TweakSetting> settings = settingsOf(t);
            return settings.empty() ? subject : settings.front().setting;
        }
    }
}

// When the read-back did not answer, every catalog setting is listed as unreadable, so its rows
// still appear. Task and adapter forms give one row per reported value, with rb.inEffect as the
// wanted text. Other forms pair only the first reported value with the first setting.
std::vector<SettingReading> readBackSettings(const Tweak& t, const ReadBackReading& reading) {
    const ReadBack rb = readBackOf(t);
    std::vector<SettingReading> readings;
    if (!reading.answered) {
        for (const TweakSetting& setting : settingsOf(t)) {
            readings.push_back({setting.setting, kUnreadSetting, setting.wanted});
        }
        return readings;
    }
    switch (rb.form) {
        case ReadBackForm::ScheduledTasks:
            for (const ReadBackValue& v : reading.values) {
                readings.push_back({readBackSettingName(t, v.subject), v.value, rb.inEffect});
            }
            return readings;
        case ReadBackForm::AdapterPowerSaving:
            for (const ReadBackValue& v : reading.values) {
                readings.push_back({readBackSettingName(t, v.subject), v.value, rb.inEffect});
            }
            if (readings.empty()) {
                // The row keeps the list from being empty when no adapter was reported, so the
                // tweak must list a setting.
                readings.push_back({settingsOf(t).front().setting, "(no adapter)", rb.inEffect});
            }
            return readings;
        default:
            break;
    }
    const std::vector<TweakSetting> settings = settingsOf(t);
    if (!settings.empty()) {
        readings.push_back({settings.front().setting,
                            reading.values.empty() ? std::string(kUnreadSetting) : reading.values.front().value,
                            settings.front().wanted});
    }
    return readings;
}

TweakReading readTweak(const Tweak& t, const ReadBackReading* back) {
    TweakReading reading;
    if (isOneTimeAction(t)) {
        return reading;
    }
    if (!hasReadBack(t)) {
        reading.state = detectState(t);
        reading.settings = readDirectSettings(t);
        return reading;
    }
    // A null `back` goes through the same path as a default ReadBackReading, so state and settings
    // come out as they do for an unanswered read-back.
    const ReadBackReading none;
    const ReadBackReading& taken = back != nullptr ? *back : none;
    reading.state = taken.state;
    reading.settings = readBackSettings(t, taken);
    return reading;
}
