/*
 * Turns qel's argument list into a ParsedArguments: a request to run, a help text with its
 * document, or an error text. parseLine first rewrites the words by hand. "/?" and "-?" become
 * --help, --json and --exit-codes are taken out wherever they stand, "help X" becomes "X --help",
 * and every option that takes a value is checked for one. Only then does a fresh Grammar, whose
 * CLI11 options write straight into the request, parse the rest. Last, parseLine checks that a
 * batch or a check names its tweaks exactly one way.
 */
#include "cli/arguments.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <array>
#include <cctype>

#include "cli/exit_codes.h"

namespace {

constexpr char kProgram[] = "qel";

// Each byte is lowered through unsigned char, so a byte above 0x7F never reaches std::tolower as a
// negative value.
std::string lowerAscii(std::string_view text) {
    std::string out(text);
    for (char& c : out) {
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return out;
}

// The command line's grammar, built fresh for each parse: CLI11 keeps what it parsed inside the App.
class Grammar {
public:
    // Every option binds a field of this request, so the request must outlive app_.parse;
    // parseLine builds both from the same ParsedArguments.
    explicit Grammar(CliRequest& request)
        : app_("Applies, reverts and reads back the tweaks of Qel Free Ruzideruz.", kProgram) {
        // Exactly one command is required: a line that reaches CLI11 without one fails there as a
        // ParseError.
        app_.require_subcommand(1);
        // "/x" means the same on every platform: a value, not an option ("/?" is mapped before parsing).
        app_.allow_windows_style_options(false);
        app_.footer(std::string("Tweaks whose rights column says \"user\" change the account that runs qel; the\n"
                                "others change the machine and need an elevated prompt.\n\n") +
                    kExitCodeHelp);
        // Read before the grammar sees the line (see parseLine); declared here for the program's help.
        app_.add_flag("--version")->description("The program's version (with --json, as a document)");
        app_.add_flag("--json")->description("Every command's report, and an error or this help, as one JSON document");
        addExitCodes(&app_);
        // Option names get a 26-character column, and the commands' heading reads COMMAND instead
        // of SUBCOMMAND.
        formatter_->column_width(26);
        formatter_->label("SUBCOMMAND", "COMMAND");
        app_.formatter(formatter_);

        CLI::App* list = add("list", "Every tweak and its state on this machine now",
                             "Lists every tweak with its id, category, title, whether it needs administrator\n"
                             "rights, and its state read from this machine now: applied, not applied, or\n"
                             "unknown (a one-time action, or a setting whose query did not answer).\n");
        list->add_option("--category", categoryText_,
                         "Only the tweaks of this category (Privacy, Performance, "
                         "Gaming, Network, Debloat or Bloatware, Startup)")
            ->option_text("NAME")
            ->check(CLI::Validator(
                [](const std::string& name) {
                    // A CLI11 validator passes on an empty string, and any other text is the error
                    // shown. Case is ignored and "Bloatware" is accepted, as categoryNamed does.
                    return categoryNamed(name) ? std::string() : "no category is called \"" + name + "\"";
                },
                "", "category"));
        addJson(list, request);

        CLI::App* show = add("show", "The exact change of each tweak",
                             "Shows the exact change each tweak makes, as the window's review list does.\n");
        // At least one id is required. option_text(" ") blanks the placeholder in help, and
        // helpDocument turns that blank back into an empty value.
        show->add_option("ID", request.ids, "Tweak ids, as qel list shows them")->required()->option_text(" ");
        show->add_flag("--skip-unknown", request.skipUnknown,
                       "Leave out ids this version does not know, with a warning");
        addJson(show, request);

        addBatch(add("apply", "Applies tweaks as one batch",
                     "Applies the tweaks as one batch, as the window does. Once no other batch runs,\n"
                     "each tweak's state is read: tweaks already applied are skipped. Then a restore\n"
                     "point is requested (at most one a day), the tweaks run in catalog order, each\n"
                     "success is written to the history, and every state is read again. Name the\n"
                     "tweaks by id, by a share code (--code, or --code-file) or by a preset of the\n"
                     "window. One-time actions (a network reset) run only when named by id.\n"),
                 request);
        CLI::App* revert = add("revert", "Reverts tweaks as one batch",
                               "Reverts the tweaks as one batch, like apply. Each tweak gets back what it found\n"
                               "when it was first applied. One applied before such records were kept gets\n"
                               "Windows' usual value; one never applied here (in effect because the machine\n"
                               "was that way) is skipped, as are tweaks not in effect.\n");
        addBatch(revert, request);
        // Only revert takes this flag; apply shares the rest through addBatch.
        revert->add_flag("--use-default", request.useDefault,
                         "Write Windows' usual value where nothing was ever applied here");

        CLI::App* check = add("check", "Whether the tweaks are in effect, changing nothing",
                              "Reads each tweak's state from this machine, as list does, and changes nothing:\n"
                              "no lock, no restore point, no history. Exits 0 when every tweak is in effect and\n"
                              "5 when any is not (drift, or a state that could not be read). One-time actions\n"
                              "leave no state to read: they are listed as not checkable and do not count.\n"
                              "--applied checks every tweak this machine's undo records and this account's\n"
                              "history say is applied.\n");
        // check takes the ways of naming tweaks but none of a batch's flags: no --dry-run,
        // --no-restore-point or --wait.
        addChoice(check, request);
        check->add_flag("--applied", request.applied, "Every tweak applied here and not reverted since");
        addJson(check, request);

        CLI::App* exportCommand =
            add("export", "The share code of every tweak in effect now",
                "Prints the share code of every tweak in effect on this machine now, on one line,\n"
                "for \"qel apply --code\" on another machine. Only tweaks whose state can be read\n"
                "(registry values and services) can be in it.\n");
        exportCommand
            ->add_option("--name", request.exportName, "The name the code carries (default \"shared\"); no \":\"")
            ->option_text("NAME")
            ->check(CLI::Validator(
                [](const std::string& name) {
                    // ":" is refused because a share code separates its parts with it
                    // (qelset:NAME:ID,...). Control bytes below 0x20 and DEL are refused, while
                    // bytes from 0x80 up pass, because the cast makes them positive.
                    const bool bad = std::any_of(name.begin(), name.end(), [](char c) {
                        return c == ':' || static_cast<unsigned char>(c) < 0x20 || c == 0x7F;
                    });
                    return bad ? std::string("a name may not hold \":\" or control characters") : std::string();
                },
                "", "name"));
        addJson(exportCommand, request);

        CLI::App* history = add("history", "The last changes, newest first",
                                "Prints the last N lines of the history log, newest first: every change the\n"
                                "window or qel made on this account.\n");
        history
            ->add_option("N", request.historyCount,
                         "How many lines (default " + std::to_string(kDefaultHistoryCount) + ", at most " +
                             std::to_string(kLongestHistoryCount) + ")")
            ->option_text(" ")
            ->check(CLI::Range(1, kLongestHistoryCount));
        addJson(history, request);
    }

    CLI::App& app() { return app_; }
    // The usage line of the program or of one command, as its help begins.
    std::string usage(CLI::App* command, const std::string& name) const {
        return formatter_->make_usage(command != nullptr ? command : &app_, name);
    }
    const std::string& categoryText() const { return categoryText_; }
    const std::string& codeText() const { return codeText_; }
    const std::string& codeFileText() const { return codeFileText_; }
    const std::string& presetText() const { return presetText_; }
    CLI::App* command(std::string_view name) {
        // get_subcommands with a filter, even an empty one, returns every declared command;
        // without one it returns only those the parse chose.
        for (CLI::App* sub : app_.get_subcommands({})) {
            if (sub->get_name() == name) {
                return sub;
            }
        }
        return nullptr;
    }
    // The one command line that parsed, or null.
    CLI::App* chosen() {
        const std::vector<CLI::App*> subs = app_.get_subcommands();
        // A successful parse under require_subcommand(1) chooses exactly one command, so front()
        // is that command.
        return subs.empty() ? nullptr : subs.front();
    }

private:
    // A command: its line in the program's help, and the paragraph above the exit codes in its own.
    CLI::App* add(const char* name, const char* summary, const char* details) {
        CLI::App* sub = app_.add_subcommand(name, summary);
        sub->group("Commands");
        // The footer is the details, a newline, then the exit-code help. Because the details end
        // in a newline, a blank line separates the two, and helpDocument cuts the paragraph out
        // there.
        sub->footer(std::string(details) + "\n" + kExitCodeHelp);
        return sub;
    }
    // --json and --exit-codes are read wherever they stand before the grammar sees the line (see parseLine):
    // declared here for each command's help.
    static void addJson(CLI::App* sub, CliRequest& request) {
        sub->add_flag("--json", request.json, "One JSON document on standard output, for scripts");
        addExitCodes(sub);
    }
    static void addExitCodes(CLI::App* sub) {
        // No variable is bound, so CLI11 uses this option only for help.
        sub->add_option("--exit-codes")
            ->description("Exit codes: qel (the default) or installer (0, 3010, 1618, 1603)")
            ->option_text("qel|installer");
    }
    // The ways a batch or a check names its tweaks.
    void addChoice(CLI::App* sub, CliRequest& request) {
        // CLI11 does not make the ids, the codes, the preset and --applied exclusive. parseLine
        // counts them after the parse and refuses any number but one.
        sub->add_option("ID", request.ids, "Tweak ids, as qel list shows them")->option_text(" ");
        sub->add_option("--code", codeText_, "A share code (qelset:NAME:ID,ID,...) naming the tweaks")
            ->option_text("CODE");
        sub->add_option("--code-file", codeFileText_,
                        "A file holding a share code, or - for standard input (at most 64 KiB)")
            ->option_text("PATH");
        sub->add_option("--preset", presetText_, "A preset saved in the window, by its exact name")
            ->option_text("NAME");
        sub->add_flag("--skip-unknown", request.skipUnknown,
                      "Leave out ids this version does not know, with a warning, instead of refusing them all");
        sub->add_flag("--no-event-log", request.noEventLog, "Write no event to the Application log");
    }
    void addBatch(CLI::App* sub, CliRequest& request) {
        addChoice(sub, request);
        sub->add_flag("--dry-run", request.dryRun, "Say what would change, and change nothing");
        sub->add_flag("--no-restore-point", request.noRestorePoint, "Ask for no restore point first");
        // The value may run from 0 to kLongestWaitSeconds inclusive.
        sub->add_option(
               "--wait", request.waitSeconds,
               "Seconds to wait for a batch already running (default " + std::to_string(kDefaultWaitSeconds) + ")")
            ->option_text("SECONDS")
            ->check(CLI::Range(0, kLongestWaitSeconds));
        addJson(sub, request);
    }

    CLI::App app_;
    std::shared_ptr<CLI::Formatter> formatter_ = std::make_shared<CLI::Formatter>();
    // Texts whose presence counts: "--code ''" names an empty code, which is wrong, not absent.
    std::string categoryText_;
    std::string codeText_;
    std::string codeFileText_;
    std::string presetText_;
};

bool given(CLI::App* command, const char* option) {
    // This is null when the command has no such option (--category on apply), which counts as not
    // given. count() counts occurrences, so --code with an empty value counts as given.
    const CLI::Option* found = command->get_option_no_throw(option);
    return found != nullptr && found->count() > 0;
}

// What a wrong command line gets on standard error: what is wrong, the usage line and where to read more.
std::string errorText(const Grammar& grammar, CLI::App* command, const std::string& message) {
    // This gives "qel apply: ..." when a command was chosen, or just "qel: ..." when none was.
    const std::string name = command != nullptr ? std::string(kProgram) + " " + command->get_name() : kProgram;
    std::string text = name + ": " + message + "\n";
    text += grammar.usage(command, name);
    text += "Run \"" + name + " --help\" for more.\n";
    return text;
}

// A line that cannot run: what is wrong, and what was read of it all the same (--json, --exit-codes, the
// command named).
ParsedArguments failure(std::string text, const ParsedArguments& read) {
    // Ids, flags and values already bound are dropped. Only what shapes the report survives, so
    // even a refused line can answer in JSON and with the exit-code convention asked for.
    ParsedArguments parsed;
    parsed.outcome = ParsedArguments::Outcome::Error;
    parsed.text = std::move(text);
    parsed.request.json = read.request.json;
    parsed.request.exitCodes = read.request.exitCodes;
    parsed.command = read.command;
    return parsed;
}

struct CommandName {
    const char* word;
    CliCommand command;
};
// "version" is listed for commandWord only: there is no version subcommand, and commandNamed skips
// it.
constexpr CommandName kCommands[] = {{"list", CliCommand::List},       {"show", CliCommand::Show},
                                     {"apply", CliCommand::Apply},     {"revert", CliCommand::Revert},
                                     {"check", CliCommand::Check},     {"export", CliCommand::Export},
                                     {"history", CliCommand::History}, {"version", CliCommand::Version}};

// "qel --version", and "qel --version --json" for scripts that keep the version with their reports (--json
// is taken out of the line before this sees it).
ParsedArguments versionRequest(const std::vector<std::string>& words) {
    ParsedArguments parsed;
    parsed.request.command = CliCommand::Version;
    // Any second word is refused. --json was already taken out, so "qel --version --json" arrives
    // here as one word.
    if (words.size() > 1) {
        parsed.text = std::string(kProgram) + ": --version takes only --json, not \"" + words[1] +
                      "\"\nUsage: qel --version [--json]\n";
        return parsed;
    }
    parsed.outcome = ParsedArguments::Outcome::Run;
    return parsed;
}

}  // namespace

std::optional<CliCommand> commandNamed(std::string_view word) {
    for (const CommandName& c : kCommands) {
        // Because Version is skipped, "qel version" is not a command, and parseLine refuses it as
        // unknown.
        if (word == c.word && c.command != CliCommand::Version) {
            return c.command;
        }
    }
    return std::nullopt;
}

const char* commandWord(CliCommand command) {
    for (const CommandName& c : kCommands) {
        if (c.command == command) {
            return c.word;
        }
    }
    return "";
}

std::optional<Category> categoryNamed(std::string_view name) {
    // "GAMING" lowers to "gaming", which equals lowerAscii(categoryName(2)), so the result is
    // Category::Gaming.
    const std::string wanted = lowerAscii(name);
    if (wanted == "bloatware") {
        return Category::Debloat;
    }
    // The loop stops at Startup, so categoryName's "All" fallback is never matched as a category.
    for (int32_t value = 0; value <= static_cast<int32_t>(Category::Startup); ++value) {
        if (wanted == lowerAscii(categoryName(value))) {
            return static_cast<Category>(value);
        }
    }
    return std::nullopt;
}

namespace {

// The help of the program, or of the command the line chose, as a document.
HelpDocument helpDocument(Grammar& grammar) {
    HelpDocument help;
    CLI::App* chosen = grammar.chosen();
    CLI::App* shown = chosen != nullptr ? chosen : &grammar.app();
    const std::string name = chosen != nullptr ? std::string(kProgram) + " " + chosen->get_name() : kProgram;
    if (chosen != nullptr) {
        help.command = commandNamed(chosen->get_name());
    }
    help.usage = grammar.usage(chosen, name);
    // make_usage ends its text with a newline; the document drops it along with any trailing
    // spaces.
    while (!help.usage.empty() && (help.usage.back() == '\n' || help.usage.back() == ' ')) {
        help.usage.pop_back();
    }
    // The paragraph above the exit codes: what the command does, on one line.
    const std::string footer = chosen != nullptr ? chosen->get_footer() : grammar.app().get_description();
    // The cut falls at the first blank line, leaving out the exit-code help after it. Without a
    // blank line, find gives npos and the whole footer is kept.
    std::string paragraph = footer.substr(0, footer.find("\n\n"));
    std::replace(paragraph.begin(), paragraph.end(), '\n', ' ');
    while (!paragraph.empty() && paragraph.back() == ' ') {
        paragraph.pop_back();
    }
    // For the program itself, the description is the app's, left as written.
    help.description = chosen != nullptr ? paragraph : grammar.app().get_description();
    if (chosen == nullptr) {
        for (const CLI::App* sub : grammar.app().get_subcommands({})) {
            // Each command's entry leaves the value column empty.
            help.commands.push_back({sub->get_name(), "", sub->get_description()});
        }
    }
    for (const CLI::Option* option : shown->get_options()) {
        const std::string optionName = option->get_name(false, true);
        if (optionName.empty()) {
            continue;
        }
        std::string value = option->get_option_text();
        // A blank placeholder from option_text(" ") means the option shows no value.
        if (value == " ") {
            value.clear();
        }
        help.options.push_back({optionName, value, option->get_description()});
    }
    return help;
}

// The options that take a value: every one the grammar knows, the program's own and each command's.
std::vector<std::string> valueOptions(Grammar& grammar) {
    std::vector<std::string> names;
    std::vector<CLI::App*> apps = grammar.app().get_subcommands({});
    apps.push_back(&grammar.app());
    for (CLI::App* app : apps) {
        for (const CLI::Option* option : app->get_options()) {
            // Positional ids and flags, which expect no value, are left out: --code, --wait and
            // --category are in, while --dry-run is not.
            if (!option->nonpositional() || option->get_items_expected_min() == 0) {
                continue;
            }
            // Every long name of each option is collected, from the program and all commands
            // alike, so a value option is recognised whatever command the line names.
            for (const std::string& name : option->get_lnames()) {
                names.push_back("--" + name);
            }
        }
    }
    return names;
}

// A value that is no value: missing, or a word that begins with "--". A script whose variable is empty
// (PowerShell drops the argument) would otherwise give the next option as the value: "--code --json"
// would be a code, and the document asked for would never come.
bool missingValue(const std::vector<std::string>& words, size_t at) {
    // For ["apply", "--wait"] at 1 there is no next word; for ["--wait", "--dry-run"] at 0 the
    // next word is an option. Both count as missing.
    return at + 1 >= words.size() || words[at + 1].starts_with("--");
}

ParsedArguments parseLine(const std::vector<std::string>& arguments) {
    ParsedArguments parsed;
    Grammar grammar(parsed.request);
    CLI::App& app = grammar.app();

    // "/?" is how a Windows program is asked for help; "qel help apply" reads like "qel apply --help".
    std::vector<std::string> words = arguments;
    for (std::string& word : words) {
        // These are rewritten first, so every later step and CLI11 see only --help.
        if (word == "/?" || word == "-?") {
            word = "--help";
        }
    }
    // --json and --exit-codes count wherever they stand, before or after the command; what is wrong with
    // --exit-codes is said once the rest of the line is known.
    std::vector<std::string> kept;
    std::string wrong;
    for (size_t i = 0; i < words.size(); ++i) {
        const std::string& word = words[i];
        if (word == "--json") {
            parsed.request.json = true;
            continue;
        }
        // Both "--exit-codes installer" and "--exit-codes=installer" are read. A later occurrence
        // overrides an earlier valid one, and a separate value is consumed even when it is wrong.
        if (word == "--exit-codes" || word.starts_with("--exit-codes=")) {
            std::optional<std::string> value;
            if (word.size() > std::string_view("--exit-codes").size()) {
                value = word.substr(word.find('=') + 1);
            } else if (!missingValue(words, i)) {
                value = words[++i];
            }
            // A missing value is nullopt, which equals neither text, so it reaches the error
            // branch. An empty "--exit-codes=" gives "" and the "not" message.
            if (value == "installer" || value == "qel") {
                parsed.request.exitCodes = *value == "installer" ? ExitConvention::Installer : ExitConvention::Qel;
            } else if (wrong.empty()) {
                wrong = value ? "--exit-codes takes qel or installer, not " + std::string("\"") + *value + "\""
                              : std::string("--exit-codes needs a value: qel or installer");
            }
            continue;
        }
        kept.push_back(word);
    }
    words = std::move(kept);
    // "qel help apply" becomes "apply --help"; "qel help" alone becomes "--help" for the program.
    if (!words.empty() && words.front() == "help") {
        words.erase(words.begin());
        words.push_back("--help");
    }
    // The command is noted before anything can fail, so an error report still names it; a misspelt
    // command leaves it empty.
    if (!words.empty() && !words.front().starts_with("-")) {
        parsed.command = commandNamed(words.front());
    } else if (!words.empty() && words.front() == "--version") {
        parsed.command = CliCommand::Version;
    }
    CLI::App* named = !words.empty() ? grammar.command(words.front()) : nullptr;
    const std::vector<std::string> valued = valueOptions(grammar);
    // The loop stops at the first fault. After a value option, the next word is taken as its value
    // and skipped unchecked, so "--preset -x" takes "-x" as a preset name.
    for (size_t i = 0; i < words.size() && wrong.empty(); ++i) {
        if (std::find(valued.begin(), valued.end(), words[i]) == valued.end()) {
            continue;
        }
        if (missingValue(words, i)) {
            wrong = words[i] + " needs a value" +
                    (i + 1 < words.size() ? ", and \"" + words[i + 1] + "\" is an option, not one" : "");
        }
        ++i;  // the value, whatever it says
    }
    // An --exit-codes fault or a missing value wins over every later check, even over a missing
    // command.
    if (!wrong.empty()) {
        return failure(errorText(grammar, named, wrong), parsed);
    }

    if (words.empty()) {
        // An empty line, or one holding only --json or --exit-codes, gets the program's whole help
        // as its error.
        return failure(std::string(kProgram) + ": name a command\n" + app.help(), parsed);
    }
    if (words.front() == "--version") {
        // Only a leading --version is handled here. The flags read in the pre-pass are copied
        // over, because versionRequest starts from a fresh result.
        ParsedArguments version = versionRequest(words);
        version.request.json = parsed.request.json;
        version.request.exitCodes = parsed.request.exitCodes;
        version.command = CliCommand::Version;
        return version;
    }
    const std::string& first = words.front();
    // This catches a first word that is neither an option nor a declared command, such as "qel
    // version" or "qel lst".
    if (!first.starts_with("-") && named == nullptr) {
        return failure(errorText(grammar, nullptr, "there is no command \"" + first + "\""), parsed);
    }

    std::vector<std::string> reversed(words.rbegin(), words.rend());  // CLI11 takes them last first
    try {
        app.parse(reversed);
    } catch (const CLI::CallForHelp&) {
        parsed.outcome = ParsedArguments::Outcome::Help;
        parsed.text = app.help();
        parsed.help = helpDocument(grammar);
        parsed.command = parsed.help.command;
        return parsed;
    } catch (const CLI::ParseError& error) {
        return failure(errorText(grammar, grammar.chosen(), error.what()), parsed);
    }

    CLI::App* command = grammar.chosen();
    CliRequest& request = parsed.request;
    // A parse that got here chose exactly one command, and every declared command is in kCommands,
    // so the List fallback is not reached.
    request.command = commandNamed(command->get_name()).value_or(CliCommand::List);
    parsed.command = request.command;
    if (given(command, "--category")) {
        // The validator has already refused unknown names, so this finds a category.
        request.category = categoryNamed(grammar.categoryText());
    }
    const bool batch = request.command == CliCommand::Apply || request.command == CliCommand::Revert;
    if (batch || request.command == CliCommand::Check) {
        const bool code = given(command, "--code");
        const bool codeFile = given(command, "--code-file");
        const bool preset = given(command, "--preset");
        // --applied is declared only on check, so it adds nothing for apply and revert. "apply A
        // --preset P" counts 2, and a bare "apply" counts 0.
        const int ways = (request.ids.empty() ? 0 : 1) + (code ? 1 : 0) + (codeFile ? 1 : 0) + (preset ? 1 : 0) +
                         (request.applied ? 1 : 0);
        if (ways != 1) {
            const std::string choices = batch ? "ID..., --code CODE, --code-file PATH or --preset NAME"
                                              : "ID..., --code CODE, --code-file PATH, --preset NAME or --applied";
            return failure(errorText(grammar, command,
                                     (ways == 0 ? "name the tweaks: " : "name the tweaks one way only: ") + choices),
                           parsed);
        }
        // The code is copied only when given, so "--code ''" reaches the request as an empty code,
        // not as none.
        if (code) {
            request.code = grammar.codeText();
        }
        if (codeFile) {
            request.codeFile = grammar.codeFileText();
        }
        if (preset) {
            request.preset = grammar.presetText();
        }
    }
    parsed.outcome = ParsedArguments::Outcome::Run;
    return parsed;
}

}  // namespace

ParsedArguments parseArguments(const std::vector<std::string>& arguments) {
    ParsedArguments parsed = parseLine(arguments);
    // What a script needs to shape its error, whatever went wrong.
    parsed.json = parsed.request.json;
    parsed.exitCodes = parsed.request.exitCodes;
    // request.noEventLog is bound by CLI11 and stays unset when the parse fails early, so the raw
    // arguments are searched as well; a word equal to --no-event-log anywhere counts.
    parsed.noEventLog =
        parsed.request.noEventLog || std::find(arguments.begin(), arguments.end(), "--no-event-log") != arguments.end();
    return parsed;
}
