// The catalog's command lines read the way cmd.exe and the tools it starts read them: a line is a chain of
// steps joined by "&" (carry on) or "&&" (stop at the first failure), and a "reg add" or "reg delete" step
// names one registry value. What a record will change is known from its lines before anything runs: the
// values to keep for an exact undo, and whether the change reaches beyond the current user.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "catalog/tweak.h"

struct CommandStep {
    std::string text;             // the step as cmd.exe runs it, blanks around it kept
    bool stopsOnFailure = false;  // joined to the next step by "&&"
};

// Splits a line at "&" and "&&" outside double quotes; cmd.exe toggles its quoting at every quote.
std::vector<CommandStep> splitCommandSteps(std::string_view line);
// The steps joined again, each by the operator it was split at ("&&" or "&", with a blank either side).
std::string joinCommandSteps(const std::vector<CommandStep>& steps);

// The arguments of one step as a tool receives them: blanks outside quotes separate words, the quotes go,
// and a backslash-quote pair inside quotes is a literal quote.
std::vector<std::string> commandWords(std::string_view step);

enum class RegistryAction { Write, Delete };

// One value a reg step writes or deletes.
struct RegistryOperation {
    RegistryAction action = RegistryAction::Write;
    RegistryHive hive = RegistryHive::HKLM;
    std::string keyPath;  // below the hive, no leading or trailing backslash
    std::string valueName;
    ValueType type = ValueType::Dword;  // Write only
    std::string data;                   // Write only, as the line gives it (environment variables unexpanded)
    bool operator==(const RegistryOperation&) const = default;
};

// The operation of a "reg add "HIVE\key" /v NAME /t REG_DWORD|REG_SZ /d DATA /f" or
// "reg delete "HIVE\key" /v NAME /f" step; nullopt for anything else, including reg steps of another shape.
std::optional<RegistryOperation> parseRegistryStep(std::string_view step);

struct RegistryLine {
    std::vector<RegistryOperation> operations;  // in the order the line runs them
    bool onlyRegistrySteps = true;              // false: a step is not a reg add or reg delete read above
};
RegistryLine parseRegistryLine(std::string_view line);

// Every value a registry record's two lines touch, each once, in the order first named (apply line first);
// a record without lines touches the value of its fields. `understood` is false when a step of either line
// is not a registry operation read above.
std::vector<RegistryOperation> touchedRegistryValues(const Tweak& t, bool* understood = nullptr);

// Values that record a person's consent or let data be collected: a revert that has no record of their
// earlier state deletes them rather than set them, so that the program never gives a consent on its own.
bool isConsentValue(std::string_view valueName);
