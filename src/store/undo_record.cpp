#include "store/undo_record.h"

#include <algorithm>
#include <charconv>

#include "store/text_lines.h"

namespace {

// Bounds of what one line may hold: far above anything the catalog touches, far below the file's bound.
constexpr size_t kMaxIdLength = 64;
constexpr size_t kMaxTimeLength = 32;
constexpr size_t kMaxNameLength = 1024;
constexpr size_t kMaxValueBytes = 1024 * 1024;
constexpr int32_t kLastStartType = 4;

constexpr std::string_view kSettingKinds[] = {"scheme", "task", "tcp", "feature", "adapter", "package"};

const char* const kHexDigits = "0123456789abcdef";

int hexValue(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

std::vector<std::string_view> fields(std::string_view line) {
    std::vector<std::string_view> out;
    size_t start = 0;
    for (;;) {
        const size_t tab = line.find('\t', start);
        out.push_back(line.substr(start, tab == std::string_view::npos ? std::string_view::npos : tab - start));
        if (tab == std::string_view::npos) {
            return out;
        }
        start = tab + 1;
    }
}

template <typename Number>
bool readNumber(std::string_view text, Number& out) {
    if (text.empty() || text.size() > 10) {
        return false;
    }
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), out);
    return error == std::errc() && end == text.data() + text.size();
}

bool isTweakId(std::string_view id) {
    return !id.empty() && id.size() <= kMaxIdLength && std::all_of(id.begin(), id.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
    });
}

// An escaped text field of at most `limit` bytes once unescaped; empty allowed only when said so.
bool readText(std::string_view field, size_t limit, bool mayBeEmpty, std::string& out) {
    return unescapeUndoField(field, out) && out.size() <= limit && (mayBeEmpty || !out.empty());
}

bool readHex(std::string_view text, std::vector<uint8_t>& out) {
    if (text.size() % 2 != 0 || text.size() / 2 > kMaxValueBytes) {
        return false;
    }
    out.clear();
    out.reserve(text.size() / 2);
    for (size_t i = 0; i < text.size(); i += 2) {
        const int high = hexValue(text[i]);
        const int low = hexValue(text[i + 1]);
        if (high < 0 || low < 0) {
            return false;
        }
        out.push_back(static_cast<uint8_t>(high * 16 + low));
    }
    return true;
}

size_t keyComponents(std::string_view keyPath) {
    return static_cast<size_t>(std::count(keyPath.begin(), keyPath.end(), '\\')) + 1;
}

bool readRegistryLine(const std::vector<std::string_view>& f, UndoEntry& entry) {
    if (f.size() != 10) {
        return false;
    }
    PriorRegistryValue value;
    if (f[3] == "HKLM") {
        value.hive = RegistryHive::HKLM;
    } else if (f[3] == "HKCU") {
        value.hive = RegistryHive::HKCU;
    } else {
        return false;
    }
    if (!readText(f[4], kMaxNameLength, false, value.keyPath) || value.keyPath.front() == '\\' ||
        value.keyPath.back() == '\\' || !readText(f[5], kMaxNameLength, false, value.valueName) ||
        !readNumber(f[6], value.presentKeyDepth) || value.presentKeyDepth > keyComponents(value.keyPath)) {
        return false;
    }
    if (f[7] != "present" && f[7] != "absent") {
        return false;
    }
    value.present = f[7] == "present";
    if (!readNumber(f[8], value.type) || !readHex(f[9], value.bytes)) {
        return false;
    }
    // An absent value has neither type nor bytes; a present one sits in a key that existed.
    if (!value.present && (value.type != 0 || !value.bytes.empty())) {
        return false;
    }
    if (value.present && value.presentKeyDepth != keyComponents(value.keyPath)) {
        return false;
    }
    entry.prior = std::move(value);
    return true;
}

bool readServiceLine(const std::vector<std::string_view>& f, UndoEntry& entry) {
    if (f.size() != 6) {
        return false;
    }
    PriorService service;
    if (!readText(f[3], kMaxNameLength, false, service.name) || !readNumber(f[4], service.startType) ||
        service.startType < 0 || service.startType > kLastStartType) {
        return false;
    }
    if (f[5] == "delayed" || f[5] == "prompt") {
        service.delayedAutoStart = f[5] == "delayed";
    } else if (f[5] != "unknown") {
        return false;
    }
    entry.prior = std::move(service);
    return true;
}

bool readSettingLine(const std::vector<std::string_view>& f, UndoEntry& entry) {
    if (f.size() != 6) {
        return false;
    }
    PriorSetting setting;
    if (!readText(f[3], kMaxNameLength, false, setting.what) ||
        std::find(std::begin(kSettingKinds), std::end(kSettingKinds), setting.what) == std::end(kSettingKinds) ||
        !readText(f[4], kMaxNameLength, true, setting.subject) ||
        !readText(f[5], kMaxNameLength, false, setting.value)) {
        return false;
    }
    entry.prior = std::move(setting);
    return true;
}

bool readLine(std::string_view line, UndoEntry& entry) {
    const std::vector<std::string_view> f = fields(line);
    if (f.size() < 3 || !isTweakId(f[1]) || !readText(f[2], kMaxTimeLength, false, entry.takenAt)) {
        return false;
    }
    entry.id.assign(f[1]);
    if (f[0] == "reg") {
        return readRegistryLine(f, entry);
    }
    if (f[0] == "service") {
        return readServiceLine(f, entry);
    }
    if (f[0] == "setting") {
        return readSettingLine(f, entry);
    }
    return false;
}

std::string hex(const std::vector<uint8_t>& bytes) {
    std::string out;
    out.reserve(bytes.size() * 2);
    for (const uint8_t b : bytes) {
        out.push_back(kHexDigits[b >> 4]);
        out.push_back(kHexDigits[b & 0x0F]);
    }
    return out;
}

std::string formatLine(const UndoEntry& entry) {
    std::string line;
    const auto field = [&line](std::string_view text) {
        line.push_back('\t');
        line += text;
    };
    if (const auto* value = std::get_if<PriorRegistryValue>(&entry.prior)) {
        line = "reg";
        field(entry.id);
        field(escapeUndoField(entry.takenAt));
        field(value->hive == RegistryHive::HKCU ? "HKCU" : "HKLM");
        field(escapeUndoField(value->keyPath));
        field(escapeUndoField(value->valueName));
        field(std::to_string(value->presentKeyDepth));
        field(value->present ? "present" : "absent");
        field(std::to_string(value->type));
        field(hex(value->bytes));
    } else if (const auto* service = std::get_if<PriorService>(&entry.prior)) {
        line = "service";
        field(entry.id);
        field(escapeUndoField(entry.takenAt));
        field(escapeUndoField(service->name));
        field(std::to_string(service->startType));
        field(!service->delayedAutoStart ? "unknown" : *service->delayedAutoStart ? "delayed" : "prompt");
    } else {
        const auto& setting = std::get<PriorSetting>(entry.prior);
        line = "setting";
        field(entry.id);
        field(escapeUndoField(entry.takenAt));
        field(escapeUndoField(setting.what));
        field(escapeUndoField(setting.subject));
        field(escapeUndoField(setting.value));
    }
    line.push_back('\n');
    return line;
}

}  // namespace

const char* settingKind(ReadBackForm form) {
    switch (form) {
        case ReadBackForm::ActivePowerScheme:
            return "scheme";
        case ReadBackForm::ScheduledTasks:
            return "task";
        case ReadBackForm::TcpGlobal:
            return "tcp";
        case ReadBackForm::OptionalFeature:
            return "feature";
        case ReadBackForm::AdapterPowerSaving:
            return "adapter";
        case ReadBackForm::StorePackage:
            return "package";
        default:
            return "";
    }
}

bool belongsToUser(const UndoEntry& entry) {
    if (const auto* value = std::get_if<PriorRegistryValue>(&entry.prior)) {
        return value->hive == RegistryHive::HKCU;
    }
    // Remove-AppxPackage and Add-AppxPackage act for the account that runs them: its own packages.
    const auto* setting = std::get_if<PriorSetting>(&entry.prior);
    return setting != nullptr && setting->what == settingKind(ReadBackForm::StorePackage);
}

std::string escapeUndoField(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '%' || byte < 0x20 || byte == 0x7F) {
            out.push_back('%');
            out.push_back(kHexDigits[byte >> 4]);
            out.push_back(kHexDigits[byte & 0x0F]);
        } else {
            out.push_back(c);
        }
    }
    return out;
}

bool unescapeUndoField(std::string_view text, std::string& out) {
    out.clear();
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            out.push_back(text[i]);
            continue;
        }
        if (i + 2 >= text.size()) {
            return false;
        }
        const int high = hexValue(text[i + 1]);
        const int low = hexValue(text[i + 2]);
        if (high < 0 || low < 0) {
            return false;
        }
        out.push_back(static_cast<char>(high * 16 + low));
        i += 2;
    }
    return true;
}

ParsedUndoText parseUndoText(std::string_view text) {
    ParsedUndoText parsed;
    std::vector<std::string_view> lines = splitDataLines(text);
    if (!lines.empty() && lines.front().starts_with("qel-undo ")) {
        if (lines.front() != kUndoFileHeader) {
            parsed.otherVersion = true;
            return parsed;  // a later program's file: its lines may mean something else
        }
        lines.erase(lines.begin());
    }
    for (const std::string_view line : lines) {
        UndoEntry entry;
        if (readLine(line, entry)) {
            parsed.entries.push_back(std::move(entry));
        } else {
            ++parsed.skippedLines;
        }
    }
    return parsed;
}

std::string formatUndoText(const std::vector<UndoEntry>& entries) {
    std::string text = kUndoFileHeader;
    text.push_back('\n');
    for (const UndoEntry& entry : entries) {
        text += formatLine(entry);
    }
    return text;
}
