// qel.exe's command line: the commands, their options and what a run asks for. Parsing is portable and
// touches nothing; unknown ids, codes and presets are found later, against the catalog and the data folder.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "catalog/tweak.h"
#include "cli/exit_codes.h"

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
    // --exit-codes installer: the codes endpoint managers act on (3010, 1618, 1603) instead of qel's own.
    ExitConvention exitCodes = ExitConvention::Qel;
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
    // Ids this version does not know are left out with a warning (apply, revert, check, show), instead of
    // refusing the whole line.
    bool skipUnknown = false;
    // apply, revert, check: no event is written to the Application log.
    bool noEventLog = false;
    int waitSeconds = kDefaultWaitSeconds;
    std::string exportName = kDefaultExportName;
    int historyCount = kDefaultHistoryCount;
};

// The help of the program or of one command, as a document: what --help --json prints.
struct HelpEntry {
    std::string name;         // "apply", "--code"
    std::string value;        // what an option takes ("CODE"), empty for a flag or a command
    std::string description;  // one line
};
struct HelpDocument {
    std::optional<CliCommand> command;  // empty: the program's own help
    std::string usage;                  // the usage line
    std::string description;            // what the command does, as its help says it
    std::vector<HelpEntry> commands;    // the program's commands (its own help only)
    std::vector<HelpEntry> options;
};

struct ParsedArguments {
    enum class Outcome {
        Run,   // `request` says what to do
        Help,  // `text` is the help asked for, for standard output; `help` the same as a document
        Error  // `text` says what is wrong and how the command is used, for standard error
    };
    Outcome outcome = Outcome::Error;
    CliRequest request;
    std::string text;
    HelpDocument help;
    // Known even when the line did not parse, so a script that asked for JSON gets its error as JSON: --json
    // stood somewhere on the line, and the command the first word named, if it named one.
    bool json = false;
    std::optional<CliCommand> command;
    ExitConvention exitCodes = ExitConvention::Qel;  // --exit-codes, when it could be read
    bool noEventLog = false;                         // --no-event-log stood somewhere on the line
};

// The arguments after the program's own name, UTF-8.
ParsedArguments parseArguments(const std::vector<std::string>& arguments);

// A category by its name, whatever the letter case; "Bloatware", the page's name, also names Debloat.
std::optional<Category> categoryNamed(std::string_view name);

// A command by its word ("apply"), and the word of a command ("version" for --version).
std::optional<CliCommand> commandNamed(std::string_view word);
const char* commandWord(CliCommand command);
