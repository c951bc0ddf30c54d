// qel.exe's command line: the commands, their options and what a run asks for. Parsing is portable and
// touches nothing; unknown ids, codes and presets are found later, against the catalog and the data folder.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "catalog/tweak.h"

enum class CliCommand { List, Show, Apply, Revert, Check, Export, History, Version };

// Bounds of the numbers a command line may give.
inline constexpr int kDefaultWaitSeconds = 30;
inline constexpr int kLongestWaitSeconds = 24 * 60 * 60;
inline constexpr int kDefaultHistoryCount = 20;
inline constexpr int kLongestHistoryCount = 2000;  // all the log keeps
// The name an exported code carries unless --name gives another, as the window's "Copy my code" does.
inline constexpr char kDefaultExportName[] = "shared";

struct CliRequest {
    CliCommand command = CliCommand::List;
    bool json = false;
    std::optional<Category> category;  // list --category
    // show, apply, revert, check: the tweaks by id; apply and revert take exactly one of ids, code, code file
    // and preset, check one of those or --applied.
    std::vector<std::string> ids;
    std::optional<std::string> code;
    std::optional<std::string> codeFile;  // a path, or "-" for standard input
    std::optional<std::string> preset;
    bool applied = false;  // check --applied: every tweak this machine's records and history say was applied
    bool dryRun = false;
    bool noRestorePoint = false;
    // revert: a tweak with no record of its earlier value and no apply in this account's history gets the
    // catalog's value anyway, instead of being skipped.
    bool useDefault = false;
    int waitSeconds = kDefaultWaitSeconds;
    std::string exportName = kDefaultExportName;
    int historyCount = kDefaultHistoryCount;
};

struct ParsedArguments {
    enum class Outcome {
        Run,   // `request` says what to do
        Help,  // `text` is the help asked for, for standard output
        Error  // `text` says what is wrong and how the command is used, for standard error
    };
    Outcome outcome = Outcome::Error;
    CliRequest request;
    std::string text;
    // Known even when the line did not parse, so a script that asked for JSON gets its error as JSON: --json
    // stood somewhere on the line, and the command the first word named, if it named one.
    bool json = false;
    std::optional<CliCommand> command;
};

// The arguments after the program's own name, UTF-8.
ParsedArguments parseArguments(const std::vector<std::string>& arguments);

// A category by its name, whatever the letter case; "Bloatware", the page's name, also names Debloat.
std::optional<Category> categoryNamed(std::string_view name);

// A command by its word ("apply"), and the word of a command ("version" for --version).
std::optional<CliCommand> commandNamed(std::string_view word);
const char* commandWord(CliCommand command);
