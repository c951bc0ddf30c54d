// Reading what the read-back script printed, and what a setting's reading is. The script's own lines carry
// language-neutral values only ("Tag=value": enum names, numbers, GUIDs, package names), so the same machine
// reads the same on every display language. Around them PowerShell may write warnings or errors in the
// display language and the console's code page; those are passed over, and a part of the script that failed
// (its catch printed the failure mark) or a script that never reached its end answers "cannot tell", never a
// guess.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "catalog/read_back.h"
#include "catalog/tweak.h"

struct ReadBackValue {
    std::string subject;  // which task, setting, adapter or package; empty where there is one value
    std::string value;    // what Windows reported: a GUID, Enabled or Disabled, a level, a state, present or absent
    bool operator==(const ReadBackValue&) const = default;
};

// One record's setting as Windows reported it.
struct ReadBackReading {
    bool answered = false;  // Windows answered and its answer was read whole; values hold what it said
    TweakState state = TweakState::Unknown;
    std::vector<ReadBackValue> values;
    // What was found, for people: "Enabled", "autotuninglevel: normal", "{GUID}: Disabled, {GUID}: Enabled".
    std::string found() const;
};

// The script's output, part by part.
class ScriptOutput {
public:
    explicit ScriptOutput(std::string_view output);
    // The values of a part's lines, in order; nullopt unless the script reached its end line and the part
    // printed its mark of a whole read (and not its failure mark).
    std::optional<std::vector<std::string>> part(std::string_view tag) const;

private:
    bool ended_ = false;
    std::map<std::string, std::vector<std::string>, std::less<>> lines_;
    std::map<std::string, bool, std::less<>> read_;  // per tag: true read whole, false failed
};

// A GUID written as 8-4-4-4-12 hexadecimal digits, with or without braces.
bool isSchemeGuid(std::string_view text);

// A level of a TCP setting ("autotuninglevel", "ecncapability") by its lower-cased name: PowerShell prints
// the same names, and netsh sets the setting with them.
bool isTcpLevel(std::string_view setting, std::string_view level);

// The reading of a record read by the script, from what the script printed.
ReadBackReading readingFromScript(const ReadBack& rb, const ScriptOutput& output);

// The reading of the active power scheme from its GUID (any case, with or without braces).
ReadBackReading schemeReading(const ReadBack& rb, std::string_view scheme);
