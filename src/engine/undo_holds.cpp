/*
 * Works out, from the undo book's records and the tweaks' setting targets, what reverting a tweak
 * would put back or only let go, how that is worded, and which other tweak a setting's value is
 * owed to. planRevert releases the tweak's holds on a copy of each record it holds. A record left
 * with no holds is restored; otherwise its first remaining hold becomes a Stay, and staysLine
 * groups the Stays by holder into sentences. priorMatches compares a prior read now with a target
 * by registry bytes, service start type or read-back text. The book is only read, never changed.
 */
#include "engine/undo_holds.h"

#include <algorithm>
#include <cstring>

#include "base/ascii_case.h"
#include "base/wide_text.h"

namespace {

// Windows' REG_SZ and REG_DWORD type codes.
constexpr uint32_t kRegSz = 1;
constexpr uint32_t kRegDword = 4;

bool registryMatches(const PriorRegistryValue& now, const SettingTarget& target) {
    // An absent target asks only that the value be gone; its type and bytes are not looked at.
    if (target.absent) {
        return !now.present;
    }
    if (!now.present) {
        return false;
    }
    if (target.type == ValueType::Dword) {
        uint32_t value = 0;
        // Anything but a 4-byte REG_DWORD fails, even a value holding the same number in another
        // type.
        if (now.type != kRegDword || now.bytes.size() != sizeof value) {
            return false;
        }
        std::memcpy(&value, now.bytes.data(), sizeof value);  // little-endian, as Windows stores it
        return value == parseDwordData(target.data);
    }
    if (target.data.find('%') != std::string::npos) {
        return true;  // cmd.exe expands it first: what reaches the registry cannot be told from here
    }
    // REG_EXPAND_SZ and other types never match a string target, even with the same text.
    if (now.type != kRegSz) {
        return false;
    }
    std::wstring stored;
    // Bytes pair up as UTF-16LE, an odd last byte is dropped and trailing NULs are stripped:
    // 'O',0,'n',0,0,0 gives L"On", which is compared with case included.
    for (size_t i = 0; i + 1 < now.bytes.size(); i += 2) {
        stored.push_back(static_cast<wchar_t>(now.bytes[i] | (now.bytes[i + 1] << 8)));
    }
    while (!stored.empty() && stored.back() == L'\0') {
        stored.pop_back();
    }
    return stored == toWide(target.data);
}

bool settingMatches(const PriorSetting& now, const SettingTarget& target) {
    // A feature target matches on being off alone, whatever its data says.
    if (target.key.kind == SettingKind::OptionalFeature) {
        // Off, or removed with its payload ("Absent"; "DisabledWithPayloadRemoved" in records of earlier versions).
        return now.value.starts_with("Disabled") || now.value == "Absent";
    }
    if (target.key.kind == SettingKind::AdapterPower && now.value != "Enabled") {
        return true;  // disabled already, or an adapter without the setting
    }
    return equalsIgnoringCase(now.value, target.data);
}

int indexOfId(const std::vector<Tweak>& tweaks, std::string_view id) {
    for (size_t i = 0; i < tweaks.size(); ++i) {
        if (tweaks[i].id == id) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

// "A", "A and B", "A, B and C".
std::string listed(const std::vector<std::string>& parts) {
    std::string text;
    for (size_t i = 0; i < parts.size(); ++i) {
        // With three parts: "" + A, then ", " + B, then " and " + C.
        text += (i == 0 ? "" : i + 1 == parts.size() ? " and " : ", ") + parts[i];
    }
    return text;
}

// One setting kept by a hold; staysLine merges Stays that share a holder and account flag into one
// sentence.
struct Stay {
    std::string holder;  // whose hold keeps it, as the sentence names them
    std::string phrase;  // "DiagTrack stays disabled"
    bool forAnotherAccount = false;
};

// What keeps a setting as it is: the first hold of another tweak, or this tweak's own for another account.
Stay stayOf(const std::vector<Tweak>& tweaks, const CatalogSettings& settings, const Tweak& t,
            const std::vector<SettingTarget>& targets, const SettingKey& key, const UndoHold& hold) {
    // A hold in the tweak's own id is taken to be another account's; an id missing from the
    // catalog is named as it stands.
    Stay stay;
    const int other = indexOfId(tweaks, hold.tweakId);
    stay.forAnotherAccount = hold.tweakId == t.id;
    stay.holder = stay.forAnotherAccount ? shortTitle(t)
                  : other < 0            ? hold.tweakId
                                         : shortTitle(tweaks[static_cast<size_t>(other)]);
    // The wording comes from this tweak's target, then from the holder's; with neither, the
    // setting "stays as it is".
    const SettingTarget* target = targetFor(targets, key);
    if (target == nullptr && other >= 0) {
        target = targetFor(settings.targets[static_cast<size_t>(other)], key);
    }
    stay.phrase =
        settingName(key) + " stays " + (target != nullptr ? targetWords(*target) : std::string("as it is"));
    return stay;
}

std::string staysLine(const std::vector<Stay>& stays) {
    // One sentence per tweak that keeps something, in the order first met.
    std::vector<const Stay*> holders;
    const auto sameHolder = [](const Stay& a, const Stay& b) {
        return a.holder == b.holder && a.forAnotherAccount == b.forAnotherAccount;
    };
    for (const Stay& s : stays) {
        if (std::none_of(holders.begin(), holders.end(), [&](const Stay* h) { return sameHolder(*h, s); })) {
            holders.push_back(&s);
        }
    }
    std::string line;
    for (const Stay* holder : holders) {
        std::vector<std::string> phrases;
        for (const Stay& s : stays) {
            // Two records of one setting give one phrase.
            if (sameHolder(s, *holder) && std::find(phrases.begin(), phrases.end(), s.phrase) == phrases.end()) {
                phrases.push_back(s.phrase);
            }
        }
        // Two phrases held by one tweak give "A and B: Title still sets them."; sentences are
        // joined by a space.
        line += (line.empty() ? "" : " ") + listed(phrases) + ": " + holder->holder + " still sets " +
                (phrases.size() == 1 ? "it" : "them") + (holder->forAnotherAccount ? " for another account." : ".");
    }
    return line;
}

}  // namespace

bool priorMatches(const UndoPrior& now, const SettingTarget& target) {
    // A service matches on start type alone; delayed start is not compared.
    if (const auto* value = std::get_if<PriorRegistryValue>(&now)) {
        return registryMatches(*value, target);
    }
    if (const auto* service = std::get_if<PriorService>(&now)) {
        return service->startType == parseStartType(target.data);
    }
    return settingMatches(std::get<PriorSetting>(now), target);
}

const SettingTarget* targetFor(const std::vector<SettingTarget>& targets, const SettingKey& key) {
    // A target without an adapter's GUID is every adapter's.
    const auto it = std::find_if(targets.begin(), targets.end(), [&key](const SettingTarget& t) {
        // The first target in order wins, so a wildcard adapter target listed before a specific
        // one shadows it.
        return sameSetting(t.key, key) ||
               (t.key.kind == SettingKind::AdapterPower && key.kind == SettingKind::AdapterPower && t.key.path.empty());
    });
    return it == targets.end() ? nullptr : &*it;
}

bool hasPerUserPart(const std::vector<SettingTarget>& targets) {
    return std::any_of(targets.begin(), targets.end(), [](const SettingTarget& t) { return isPerUser(t.key); });
}

RevertPlan planRevert(const std::vector<Tweak>& tweaks, const CatalogSettings& settings, const UndoBook& book,
                      size_t index) {
    RevertPlan plan;
    const Tweak& t = tweaks.at(index);
    const std::vector<SettingTarget>& targets = settings.targets.at(index);
    std::vector<Stay> kept;
    std::vector<Stay> heldElsewhere;  // settings of the tweak that only other tweaks hold
    for (const UndoRecord* record : book.records()) {
        const SettingKey key = settingKeyOf(record->prior);
        // Holds are released on a copy, leaving the book as it is; whether any holds remain
        // decides between restore and release.
        if (book.heldBy(*record, t.id)) {
            plan.held = true;
            UndoRecord without = *record;
            book.releaseHolds(without, t.id);
            if (without.holds.empty()) {
                plan.restore.push_back(key);
            } else {
                plan.release.push_back(key);
                const UndoHold& next = without.holds.front();
                kept.push_back(stayOf(tweaks, settings, t, targets, key, next));
            }
        } else if (targetFor(targets, key) != nullptr && !record->holds.empty()) {
            const auto other = std::find_if(record->holds.begin(), record->holds.end(),
                                            [&](const UndoHold& h) { return h.tweakId != t.id; });
            const UndoHold& next = other != record->holds.end() ? *other : record->holds.front();
            heldElsewhere.push_back(stayOf(tweaks, settings, t, targets, key, next));
        }
    }
    // A tweak that holds anything speaks only of what its revert leaves held.
    plan.staysLine = staysLine(plan.held ? kept : heldElsewhere);
    return plan;
}

bool heldByOthers(const std::vector<Tweak>& tweaks, const CatalogSettings& settings, const UndoBook& book,
                  size_t index) {
    const Tweak& t = tweaks.at(index);
    const std::vector<SettingTarget>& targets = settings.targets.at(index);
    for (const UndoRecord* record : book.records()) {
        if (targetFor(targets, settingKeyOf(record->prior)) == nullptr) {
            continue;
        }
        for (const UndoHold& hold : record->holds) {
            // Only holds the book counts as own are weighed, and this tweak's own holds never are.
            if (hold.tweakId != t.id && book.isOwn(*record, hold)) {
                return true;
            }
        }
    }
    return false;
}

int inEffectThrough(const std::vector<Tweak>& tweaks, const CatalogSettings& settings, const UndoBook& book,
                    size_t index) {
    const Tweak& t = tweaks.at(index);
    const std::vector<SettingTarget>& targets = settings.targets.at(index);
    for (const UndoRecord* record : book.records()) {
        if (targetFor(targets, settingKeyOf(record->prior)) == nullptr) {
            continue;
        }
        // Holds are kept in the order they were taken: the ones before this tweak's own were there first.
        for (const UndoHold& hold : record->holds) {
            if (!book.isOwn(*record, hold)) {
                continue;
            }
            // Later holds came after this tweak's own, so the setting is not their doing.
            if (hold.tweakId == t.id) {
                break;
            }
            const int other = indexOfId(tweaks, hold.tweakId);
            // A holder the catalog lacks is passed over and the search goes on.
            if (other >= 0) {
                return other;
            }
        }
    }
    return -1;
}
