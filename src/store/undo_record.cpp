/*
 * Reads and writes the undo files as tab-separated text lines. parseUndoRecords checks the first
 * line: a current-version file is read line by line through readRecordLine (readHolds for the
 * second field, then readPriorFields and a reader per kind), and any other file is handed to
 * parseUndoText, whose entries each become a record held by their one tweak. Both paths merge
 * records of one setting through addRecord. Every field is bounded and checked, and a line that
 * fails any check only counts in skippedLines. formatLine writes lines of both versions, so what
 * it writes is what the readers accept.
 */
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
// A service line's start type must lie in 0..kLastStartType; readServiceLine rejects anything
// else.
constexpr int32_t kLastStartType = 4;

// The words a setting line's `what` must be. settingKeyOf maps every word but the first five to
// StorePackage, so this check keeps that fallback to "package" alone.
constexpr std::string_view kSettingKinds[] = {"scheme", "task", "tcp", "feature", "adapter", "package"};

// Writing uses lowercase digits only; hexValue accepts either case when reading.
const char* const kHexDigits = "0123456789abcdef";

// Returns -1 for a character that is not a hex digit; every caller treats a negative result as a
// malformed field.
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

// Splits on every TAB and keeps empty fields: "a\t\tb" gives "a", "", "b", a trailing TAB gives a
// trailing empty field, and a line without a TAB is one field.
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
    // Ten characters hold any uint32_t ("4294967295"), so longer text is rejected before parsing.
    // The end check rejects trailing text such as "12x", and from_chars accepts no leading '+' or
    // space.
    if (text.empty() || text.size() > 10) {
        return false;
    }
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), out);
    return error == std::errc() && end == text.data() + text.size();
}

// Lowercase letters, digits and '_' only, 1 to 64 of them. None of these needs escaping, so an id
// can go unescaped into a line.
bool isTweakId(std::string_view id) {
    return !id.empty() && id.size() <= kMaxIdLength && std::all_of(id.begin(), id.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
    });
}

// An escaped text field of at most `limit` bytes once unescaped; empty allowed only when said so.
bool readText(std::string_view field, size_t limit, bool mayBeEmpty, std::string& out) {
    // The limit applies to the unescaped bytes: "%25" counts as one byte.
    return unescapeUndoField(field, out) && out.size() <= limit && (mayBeEmpty || !out.empty());
}

bool readHex(std::string_view text, std::vector<uint8_t>& out) {
    // Two digits per byte, at most kMaxValueBytes bytes, checked before anything is reserved.
    // Empty text reads as no bytes and succeeds.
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
        // For example "4f" gives 4 * 16 + 15 = 79.
        out.push_back(static_cast<uint8_t>(high * 16 + low));
    }
    return true;
}

// Counts the key's components: "Software\\A\\B" has two backslashes and so 3 components.
size_t keyComponents(std::string_view keyPath) {
    return static_cast<size_t>(std::count(keyPath.begin(), keyPath.end(), '\\')) + 1;
}

bool readRegistryLine(const std::vector<std::string_view>& f, UndoEntry& entry) {
    // Kind, tweak or holds, time, hive, key, name, key depth, present/absent, type and hex:
    // exactly ten fields.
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
    // readText has already refused an empty key, so front() and back() are valid. Rejecting a
    // leading or trailing backslash keeps keyComponents from counting an empty end component.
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
    // A present value needs every component of its key to have existed, so its depth must be the
    // full count.
    if (value.present && value.presentKeyDepth != keyComponents(value.keyPath)) {
        return false;
    }
    entry.prior = std::move(value);
    return true;
}

bool readServiceLine(const std::vector<std::string_view>& f, UndoEntry& entry) {
    // Kind, tweak or holds, time, name, start type and delayed flag.
    if (f.size() != 6) {
        return false;
    }
    PriorService service;
    if (!readText(f[3], kMaxNameLength, false, service.name) || !readNumber(f[4], service.startType) ||
        service.startType < 0 || service.startType > kLastStartType) {
        return false;
    }
    // "unknown" leaves delayedAutoStart empty; formatLine writes an empty one back as "unknown".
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
    // The subject is the only text field allowed to be empty.
    if (!readText(f[3], kMaxNameLength, false, setting.what) ||
        std::find(std::begin(kSettingKinds), std::end(kSettingKinds), setting.what) == std::end(kSettingKinds) ||
        !readText(f[4], kMaxNameLength, true, setting.subject) ||
        !readText(f[5], kMaxNameLength, false, setting.value)) {
        return false;
    }
    entry.prior = std::move(setting);
    return true;
}

// Every field of a line but the second (the tweak, or the holds).
bool readPriorFields(const std::vector<std::string_view>& f, UndoEntry& entry) {
    // Field 1 is read by the caller (one tweak id in readLine, a holds list in readRecordLine);
    // the size check comes before f[2] is touched.
    if (f.size() < 3 || !readText(f[2], kMaxTimeLength, false, entry.takenAt)) {
        return false;
    }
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

bool readLine(std::string_view line, UndoEntry& entry) {
    const std::vector<std::string_view> f = fields(line);
    // A first-version line names exactly one tweak in its second field.
    if (f.size() < 3 || !isTweakId(f[1])) {
        return false;
    }
    entry.id.assign(f[1]);
    return readPriorFields(f, entry);
}

// A SID as Windows writes it ("S-1-5-21-..."), or a test's stand-in of the same letters.
bool isAccount(std::string_view account) {
    return !account.empty() && account.size() <= 256 && std::all_of(account.begin(), account.end(), [](char c) {
        return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-';
    });
}

// A comma-separated list of "id" or "id@account". An empty field or "id@" fails, since neither
// part may be empty. Duplicates are dropped silently, so "a,b@S-1-5,a" gives two holds. The 256
// limit counts holds after that deduplication.
bool readHolds(std::string_view field, std::vector<UndoHold>& holds) {
    holds.clear();
    size_t start = 0;
    for (;;) {
        const size_t comma = field.find(',', start);
        const std::string_view one = field.substr(start, comma == std::string_view::npos ? comma : comma - start);
        const size_t at = one.find('@');
        UndoHold hold;
        hold.tweakId.assign(one.substr(0, at));
        if (!isTweakId(hold.tweakId)) {
            return false;
        }
        if (at != std::string_view::npos) {
            hold.account.assign(one.substr(at + 1));
            if (!isAccount(hold.account)) {
                return false;
            }
        }
        if (std::find(holds.begin(), holds.end(), hold) == holds.end()) {
            holds.push_back(std::move(hold));
        }
        if (holds.size() > 256) {
            return false;  // far more than the catalog's tweaks times any machine's accounts
        }
        if (comma == std::string_view::npos) {
            return true;
        }
        start = comma + 1;
    }
}

// The inverse of readHolds: a hold without an account is written as its bare id.
std::string holdsText(const std::vector<UndoHold>& holds) {
    std::string text;
    for (const UndoHold& hold : holds) {
        text += (text.empty() ? "" : ",") + hold.tweakId + (hold.account.empty() ? "" : "@" + hold.account);
    }
    return text;
}

bool readRecordLine(std::string_view line, UndoRecord& record) {
    const std::vector<std::string_view> f = fields(line);
    // The entry only carries readPriorFields' results; its id is never set here.
    UndoEntry entry;
    if (f.size() < 3 || !readHolds(f[1], record.holds) || !readPriorFields(f, entry)) {
        return false;
    }
    record.takenAt = std::move(entry.takenAt);
    record.prior = std::move(entry.prior);
    return true;
}

// A record of a setting already read joins it: the state taken first stays (it is the machine as it was
// before the program first changed it), and every hold is kept.
void addRecord(std::vector<UndoRecord>& records, UndoRecord record) {
    const SettingKey key = settingKeyOf(record.prior);
    for (UndoRecord& known : records) {
        if (!sameSetting(settingKeyOf(known.prior), key)) {
            continue;
        }
        if (record.takenAt < known.takenAt) {
            // After the swap, `known` holds the older state and `record` the newer one, whose
            // holds are still merged below.
            std::swap(known.takenAt, record.takenAt);
            std::swap(known.prior, record.prior);
        }
        for (UndoHold& hold : record.holds) {
            if (std::find(known.holds.begin(), known.holds.end(), hold) == known.holds.end()) {
                known.holds.push_back(std::move(hold));
            }
        }
        return;
    }
    records.push_back(std::move(record));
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

// One line: the kind, `first` (the tweak's id, or the holds), the time and the prior state.
std::string formatLine(std::string_view first, const std::string& takenAt, const UndoPrior& prior) {
    std::string line;
    const auto field = [&line](std::string_view text) {
        line.push_back('\t');
        line += text;
    };
    if (const auto* value = std::get_if<PriorRegistryValue>(&prior)) {
        line = "reg";
        field(first);
        field(escapeUndoField(takenAt));
        field(value->hive == RegistryHive::HKCU ? "HKCU" : "HKLM");
        field(escapeUndoField(value->keyPath));
        field(escapeUndoField(value->valueName));
        field(std::to_string(value->presentKeyDepth));
        field(value->present ? "present" : "absent");
        field(std::to_string(value->type));
        field(hex(value->bytes));
    } else if (const auto* service = std::get_if<PriorService>(&prior)) {
        line = "service";
        field(first);
        field(escapeUndoField(takenAt));
        field(escapeUndoField(service->name));
        field(std::to_string(service->startType));
        // An empty optional writes "unknown", true "delayed", false "prompt".
        field(!service->delayedAutoStart ? "unknown" : *service->delayedAutoStart ? "delayed" : "prompt");
    } else {
        const auto& setting = std::get<PriorSetting>(prior);
        line = "setting";
        field(first);
        field(escapeUndoField(takenAt));
        field(escapeUndoField(setting.what));
        field(escapeUndoField(setting.subject));
        field(escapeUndoField(setting.value));
    }
    // Every line ends in LF, the last one included.
    line.push_back('\n');
    return line;
}

}  // namespace

// The key names the setting and not its value: registry values by hive, path and name, services by
// name, read-backs by kind and subject. Two records of one setting with different values therefore
// merge in addRecord.
SettingKey settingKeyOf(const UndoPrior& prior) {
    SettingKey key;
    if (const auto* value = std::get_if<PriorRegistryValue>(&prior)) {
        key.kind = SettingKind::RegistryValue;
        key.hive = value->hive;
        key.path = value->keyPath;
        key.name = value->valueName;
    } else if (const auto* service = std::get_if<PriorService>(&prior)) {
        key.kind = SettingKind::ServiceStart;
        key.path = service->name;
    } else {
        const auto& setting = std::get<PriorSetting>(prior);
        key.path = setting.subject;
        key.kind = setting.what == "scheme"    ? SettingKind::PowerScheme
                   : setting.what == "task"    ? SettingKind::ScheduledTask
                   : setting.what == "tcp"     ? SettingKind::TcpGlobal
                   : setting.what == "feature" ? SettingKind::OptionalFeature
                   : setting.what == "adapter" ? SettingKind::AdapterPower
                                               : SettingKind::StorePackage;
    }
    return key;
}

bool belongsToUser(const UndoPrior& prior) {
    return isPerUser(settingKeyOf(prior));
}

// For example a TAB (0x09) becomes "%09" and "%" becomes "%25". Bytes from 0x80 up pass unchanged,
// so UTF-8 text stays readable.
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
        // Two digits must follow the '%': "ab%4" and a trailing "%" fail.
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
    // A first line without the "qel-undo " prefix is kept as a data line, so a file from before
    // the header existed still reads.
    if (!lines.empty() && lines.front().starts_with("qel-undo ")) {
        if (lines.front() != kUndoFileHeaderV1) {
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
    std::string text = kUndoFileHeaderV1;
    text.push_back('\n');
    for (const UndoEntry& entry : entries) {
        text += formatLine(entry.id, entry.takenAt, entry.prior);
    }
    return text;
}

ParsedUndoRecords parseUndoRecords(std::string_view text) {
    ParsedUndoRecords parsed;
    std::vector<std::string_view> lines = splitDataLines(text);
    // Empty text also takes this path and comes back marked firstVersion, with no records.
    if (lines.empty() || lines.front() != kUndoFileHeader) {
        // The first version's file (with its header, or from before it had one), or a later version's.
        ParsedUndoText old = parseUndoText(text);
        parsed.otherVersion = old.otherVersion;
        parsed.firstVersion = !old.otherVersion;
        parsed.skippedLines = old.skippedLines;
        for (UndoEntry& entry : old.entries) {
            addRecord(parsed.records,
                      UndoRecord{std::move(entry.takenAt), std::move(entry.prior), {UndoHold{std::move(entry.id), {}}}});
        }
        return parsed;
    }
    lines.erase(lines.begin());
    for (const std::string_view line : lines) {
        UndoRecord record;
        if (readRecordLine(line, record)) {
            addRecord(parsed.records, std::move(record));
        } else {
            ++parsed.skippedLines;
        }
    }
    return parsed;
}

std::string formatUndoRecords(const std::vector<UndoRecord>& records) {
    std::string text = kUndoFileHeader;
    text.push_back('\n');
    for (const UndoRecord& record : records) {
        // A record without holds is left out: its line would fail readHolds on the next read.
        if (!record.holds.empty()) {
            text += formatLine(holdsText(record.holds), record.takenAt, record.prior);
        }
    }
    return text;
}
