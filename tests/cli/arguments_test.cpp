// qel.exe's command line, good and bad, in both builds: what each good line asks for, and that every bad
// one is refused with a line that says what is wrong and the usage of the command.
#include <gtest/gtest.h>

#include <algorithm>

#include "cli/arguments.h"

namespace {

using Args = std::vector<std::string>;
using Outcome = ParsedArguments::Outcome;

}  // namespace

TEST(Arguments, GoodCommandLinesSayWhatToDo) {
    struct Case {
        Args args;
        // A plain function pointer, so each check must be a captureless lambda; a case cannot
        // refer to locals of the test and sees only the request it is given.
        void (*check)(const CliRequest&);
    };
    // Options may stand before, between or after ids. "apply a_id --dry-run b_id
    // --no-restore-point --wait 0" still yields the ids a_id, b_id in that order. Category words
    // are read in any case ("privacy", "STARTUP"), also in the "--category=VALUE" form, and
    // "Bloatware" names Category::Debloat.
    const Case cases[] = {
        {{"list"},
         [](const CliRequest& r) {
             EXPECT_EQ(r.command, CliCommand::List);
             EXPECT_FALSE(r.json);
             // The category is optional: without --category it stays empty, meaning no filter, not
             // some default category.
             EXPECT_FALSE(r.category);
         }},
        {{"list", "--json", "--category", "privacy"},
         [](const CliRequest& r) {
             EXPECT_TRUE(r.json);
             EXPECT_EQ(r.category, Category::Privacy);
         }},
        {{"list", "--category", "Bloatware"}, [](const CliRequest& r) { EXPECT_EQ(r.category, Category::Debloat); }},
        {{"list", "--category=STARTUP"}, [](const CliRequest& r) { EXPECT_EQ(r.category, Category::Startup); }},
        {{"show", "b_id", "a_id"},
         [](const CliRequest& r) {
             EXPECT_EQ(r.command, CliCommand::Show);
             // Ids keep the order they were given in (b_id before a_id); the parser neither sorts
             // nor reorders them.
             EXPECT_EQ(r.ids, (std::vector<std::string>{"b_id", "a_id"}));
         }},
        {{"apply", "a_id", "--dry-run", "b_id", "--no-restore-point", "--wait", "0"},
         [](const CliRequest& r) {
             EXPECT_EQ(r.command, CliCommand::Apply);
             EXPECT_EQ(r.ids, (std::vector<std::string>{"a_id", "b_id"}));
             EXPECT_TRUE(r.dryRun);
             EXPECT_TRUE(r.noRestorePoint);
             // An explicit 0 is kept as 0, distinct from the kDefaultWaitSeconds that an apply
             // without --wait gets (see the next case).
             EXPECT_EQ(r.waitSeconds, 0);
             EXPECT_FALSE(r.code);
             // With ids on the line, code and preset stay empty; the bad-line cases refuse ids
             // mixed with --code.
             EXPECT_FALSE(r.preset);
         }},
        {{"apply", "a_id"},
         [](const CliRequest& r) {
             EXPECT_FALSE(r.dryRun);
             EXPECT_FALSE(r.noRestorePoint);
             EXPECT_EQ(r.waitSeconds, kDefaultWaitSeconds);
         }},
        {{"apply", "--code", "qelset:x:a,b", "--json"},
         [](const CliRequest& r) {
             EXPECT_EQ(r.code, "qelset:x:a,b");
             // A line given by --code carries no ids of its own; they come later, when the code is
             // decoded.
             EXPECT_TRUE(r.ids.empty());
             EXPECT_TRUE(r.json);
         }},
        // An empty code is given, and wrong: it is refused later, as a code that does not decode.
        {{"apply", "--code", ""}, [](const CliRequest& r) { EXPECT_EQ(r.code, ""); }},
        {{"revert", "--preset", "B\xc3\xbcro", "--wait", "86400"},
         [](const CliRequest& r) {
             EXPECT_EQ(r.command, CliCommand::Revert);
             // The preset name is kept byte for byte, here a UTF-8 sequence, with no change of
             // case.
             EXPECT_EQ(r.preset, "B\xc3\xbcro");
             // 86400 is the largest wait accepted: the bad-line cases refuse 86401 and -1, so the
             // range is 0 to 86400 inclusive.
             EXPECT_EQ(r.waitSeconds, 86400);
         }},
        {{"export"},
         [](const CliRequest& r) {
             EXPECT_EQ(r.command, CliCommand::Export);
             // Without --name, export names its code "shared".
             EXPECT_EQ(r.exportName, "shared");
         }},
        {{"export", "--name", "lab PCs", "--json"}, [](const CliRequest& r) { EXPECT_EQ(r.exportName, "lab PCs"); }},
        {{"history"},
         [](const CliRequest& r) {
             EXPECT_EQ(r.command, CliCommand::History);
             // A history without a count gets kDefaultHistoryCount; the next case and the bad-line
             // cases bound a given count to 1 through 2000.
             EXPECT_EQ(r.historyCount, kDefaultHistoryCount);
         }},
        {{"history", "2000", "--json"}, [](const CliRequest& r) { EXPECT_EQ(r.historyCount, 2000); }},
        {{"check", "--applied", "--json"},
         [](const CliRequest& r) {
             EXPECT_EQ(r.command, CliCommand::Check);
             EXPECT_TRUE(r.applied);
             // --applied stands in for ids: check asks about every tweak in effect, so no id is
             // needed.
             EXPECT_TRUE(r.ids.empty());
         }},
        {{"check", "a_id", "b_id"}, [](const CliRequest& r) { EXPECT_FALSE(r.applied); }},
        {{"check", "--code-file", "-"}, [](const CliRequest& r) { EXPECT_EQ(r.codeFile, "-"); }},
        {{"apply", "--code-file", "C:\\deploy\\lab code.txt", "--dry-run"},
         [](const CliRequest& r) {
             // A path with spaces and backslashes is one argument and is taken whole; "-" (above)
             // stays the literal "-" for standard input.
             EXPECT_EQ(r.codeFile, "C:\\deploy\\lab code.txt");
             EXPECT_FALSE(r.code);
         }},
        {{"--version"},
         [](const CliRequest& r) {
             EXPECT_EQ(r.command, CliCommand::Version);
             // --version is a command of its own, and json stays off unless --json is also given.
             EXPECT_FALSE(r.json);
         }},
        {{"--version", "--json"}, [](const CliRequest& r) { EXPECT_TRUE(r.json); }},
    };
    for (const Case& c : cases) {
        const ParsedArguments parsed = parseArguments(c.args);
        // ASSERT stops at the first case that does not parse, printing its arguments and the
        // parser's text, so check never runs on the request of a refused line.
        ASSERT_EQ(parsed.outcome, Outcome::Run) << testing::PrintToString(c.args) << "\n" << parsed.text;
        c.check(parsed.request);
    }
}

// Program help has four spellings, and a command's help three: "CMD --help", "help CMD" and "CMD
// /?".
TEST(Arguments, HelpIsAskedForInEveryUsualWay) {
    const std::pair<Args, const char*> cases[] = {
        {{"--help"}, "Usage: qel [OPTIONS] COMMAND"},
        {{"-h"}, "Usage: qel [OPTIONS] COMMAND"},
        {{"/?"}, "Usage: qel [OPTIONS] COMMAND"},
        {{"help"}, "Usage: qel [OPTIONS] COMMAND"},
        {{"apply", "--help"}, "Usage: qel apply [OPTIONS] [ID...]"},
        {{"help", "revert"}, "Usage: qel revert [OPTIONS] [ID...]"},
        {{"history", "/?"}, "Usage: qel history [OPTIONS] [N]"},
    };
    for (const auto& [args, usage] : cases) {
        const ParsedArguments parsed = parseArguments(args);
        ASSERT_EQ(parsed.outcome, Outcome::Help) << testing::PrintToString(args);
        // A substring match, so the help may carry more text around the usage line.
        EXPECT_NE(parsed.text.find(usage), std::string::npos) << parsed.text;
        // Every command's help ends with the exit codes a script can check.
        EXPECT_NE(parsed.text.find("3  administrator rights needed"), std::string::npos) << parsed.text;
        EXPECT_NE(parsed.text.find("4  another batch is running"), std::string::npos) << parsed.text;
        // Code 5 belongs to check alone, yet it appears in every command's help, program help
        // included.
        EXPECT_NE(parsed.text.find("5  check: some tweak is not in effect"), std::string::npos) << parsed.text;
    }
}

// Each refused line must name the program first and show the usage of the command its first word
// names. An empty line, an unknown word, a lone option or "help" with an unknown command gets the
// program's usage instead.
TEST(Arguments, BadCommandLinesAreRefusedWithTheCommandsUsage) {
    // Rules these cases pin down: list takes no ids; apply and check need ids or a code, preset or
    // --applied. Ids, --code, --preset, --code-file and --applied exclude one another. --wait runs
    // from 0 to 86400 and history from 1 to 2000, with one count. An export name may hold neither
    // ':' nor a tab. --dry-run is not for check, and --version stands alone.
    const std::pair<Args, const char*> cases[] = {
        {{}, "Usage: qel [OPTIONS] COMMAND"},
        {{"frobnicate"}, "Usage: qel [OPTIONS] COMMAND"},
        {{"--json"}, "Usage: qel [OPTIONS] COMMAND"},
        {{"help", "frobnicate"}, "Usage: qel [OPTIONS] COMMAND"},
        {{"list", "extra"}, "Usage: qel list"},
        {{"list", "--bogus"}, "Usage: qel list"},
        {{"list", "--category", "nothing"}, "Usage: qel list"},
        {{"list", "--category"}, "Usage: qel list"},
        {{"show"}, "Usage: qel show"},
        {{"apply"}, "Usage: qel apply"},
        {{"apply", "--dry-run"}, "Usage: qel apply"},
        {{"apply", "a_id", "--code", "qelset:x:a"}, "Usage: qel apply"},
        {{"revert", "--code", "qelset:x:a", "--preset", "p"}, "Usage: qel revert"},
        {{"apply", "--code"}, "Usage: qel apply"},
        {{"apply", "a_id", "--wait", "-1"}, "Usage: qel apply"},
        {{"apply", "a_id", "--wait", "86401"}, "Usage: qel apply"},
        {{"apply", "a_id", "--wait", "soon"}, "Usage: qel apply"},
        {{"apply", "a_id", "--name", "x"}, "Usage: qel apply"},
        {{"history", "0"}, "Usage: qel history"},
        {{"history", "2001"}, "Usage: qel history"},
        {{"history", "ten"}, "Usage: qel history"},
        {{"history", "1", "2"}, "Usage: qel history"},
        {{"export", "--name", "a:b"}, "Usage: qel export"},
        {{"export", "--name", "tab\there"}, "Usage: qel export"},
        {{"export", "extra"}, "Usage: qel export"},
        {{"check"}, "Usage: qel check"},
        {{"check", "--applied", "a_id"}, "Usage: qel check"},
        {{"check", "--code", "qelset:x:a", "--code-file", "f"}, "Usage: qel check"},
        {{"check", "a_id", "--dry-run"}, "Usage: qel check"},
        {{"apply", "--applied"}, "Usage: qel apply"},
        {{"apply", "--code-file"}, "Usage: qel apply"},
        {{"--version", "extra"}, "Usage: qel --version"},
    };
    for (const auto& [args, usage] : cases) {
        const ParsedArguments parsed = parseArguments(args);
        ASSERT_EQ(parsed.outcome, Outcome::Error) << testing::PrintToString(args);
        // Error text begins with "qel", the program's name, before it says what is wrong.
        EXPECT_TRUE(parsed.text.starts_with("qel")) << parsed.text;
        EXPECT_NE(parsed.text.find(usage), std::string::npos) << testing::PrintToString(args) << "\n" << parsed.text;
    }
}

// A script that asked for JSON gets its error as JSON: the command line tells, even when it does not parse,
// whether --json was on it and which command its first word named.
TEST(Arguments, ABadLineStillSaysWhetherJsonWasAskedForAndOfWhichCommand) {
    struct Case {
        Args args;
        bool json;
        // Empty when the first word names no command, as for "frobnicate".
        std::optional<CliCommand> command;
    };
    const Case cases[] = {
        {{"frobnicate", "--json"}, true, std::nullopt},
        {{"apply", "--json"}, true, CliCommand::Apply},
        {{"check", "--bogus", "--json"}, true, CliCommand::Check},
        {{"history", "0"}, false, CliCommand::History},
        {{"--version", "x", "--json"}, true, CliCommand::Version},
    };
    for (const Case& c : cases) {
        const ParsedArguments parsed = parseArguments(c.args);
        ASSERT_EQ(parsed.outcome, Outcome::Error) << testing::PrintToString(c.args);
        EXPECT_EQ(parsed.json, c.json) << testing::PrintToString(c.args);
        EXPECT_EQ(parsed.command, c.command) << testing::PrintToString(c.args);
    }
}

// --json and --exit-codes count wherever they stand; a value option never takes a word that begins with "--"
// as its value: PowerShell drops an argument whose variable is empty, and "--code $code --json" must still
// give a document, of its error.
TEST(Arguments, JsonCountsAnywhereAndNoOptionTakesAnotherOptionAsItsValue) {
    // --json counts before the command word too; parsed.command is filled for a line that runs,
    // not only for a refused one.
    const ParsedArguments before = parseArguments({"--json", "list"});
    ASSERT_EQ(before.outcome, Outcome::Run) << before.text;
    EXPECT_TRUE(before.request.json);
    EXPECT_EQ(before.command, CliCommand::List);

    // Each value option is followed by a word starting with "--", even "--" itself, so every one
    // must fail with "needs a value". The option never swallows the next flag.
    const Args missing[] = {
        {"check", "--code", "--json"},       {"check", "--code-file", "--json"},
        {"apply", "--preset", "--json"},     {"export", "--name", "--json"},
        {"list", "--category", "--json"},    {"apply", "x", "--wait", "--json"},
        {"revert", "--code", "--dry-run"},   {"check", "--preset", "--applied"},
        {"apply", "--code", "--", "--json"}, {"apply", "x", "--exit-codes", "--json"},
    };
    for (const Args& args : missing) {
        const ParsedArguments parsed = parseArguments(args);
        ASSERT_EQ(parsed.outcome, Outcome::Error) << testing::PrintToString(args);
        EXPECT_NE(parsed.text.find("needs a value"), std::string::npos) << parsed.text;
        // json is true exactly when "--json" is among the words. {"revert","--code","--dry-run"}
        // has none, so that error stays text.
        EXPECT_EQ(parsed.json, std::find(args.begin(), args.end(), "--json") != args.end())
            << testing::PrintToString(args);
        // commandNamed maps the first word to its command, so even a refused line reports which
        // command it was for.
        EXPECT_EQ(parsed.command, commandNamed(args.front())) << testing::PrintToString(args);
    }
    // "-" is a value: standard input for --code-file, a (bad) code for --code.
    EXPECT_EQ(parseArguments({"apply", "--code-file", "-", "--json"}).request.codeFile, "-");
    // A lone "-" does not begin with "--", so it is taken as the value: --code receives "-" and
    // rejects it only later, when it fails to decode.
    EXPECT_EQ(parseArguments({"apply", "--code", "-"}).request.code, "-");
}

TEST(Arguments, ExitCodesSkipUnknownAndNoEventLogAreRead) {
    // --exit-codes may stand before the command, like --json. The convention is kept both in the
    // request and on the parse result itself.
    const ParsedArguments installer = parseArguments({"--exit-codes", "installer", "apply", "x", "--skip-unknown"});
    ASSERT_EQ(installer.outcome, Outcome::Run) << installer.text;
    EXPECT_EQ(installer.request.exitCodes, ExitConvention::Installer);
    EXPECT_EQ(installer.exitCodes, ExitConvention::Installer);
    EXPECT_TRUE(installer.request.skipUnknown);
    // --no-event-log is off unless given.
    EXPECT_FALSE(installer.request.noEventLog);
    EXPECT_EQ(parseArguments({"check", "x", "--exit-codes=installer"}).request.exitCodes, ExitConvention::Installer);
    EXPECT_EQ(parseArguments({"check", "x", "--exit-codes", "qel"}).request.exitCodes, ExitConvention::Qel);
    EXPECT_TRUE(parseArguments({"revert", "x", "--no-event-log"}).request.noEventLog);
    EXPECT_TRUE(parseArguments({"show", "x", "--skip-unknown"}).request.skipUnknown);

    // A wrong word is bad arguments, in the convention that was asked for where it could be read.
    const ParsedArguments wrong = parseArguments({"apply", "x", "--exit-codes", "msi", "--json"});
    ASSERT_EQ(wrong.outcome, Outcome::Error);
    EXPECT_NE(wrong.text.find("--exit-codes takes qel or installer"), std::string::npos) << wrong.text;
    // The line is refused, yet its --json is still honoured, so the error comes out as a document.
    EXPECT_TRUE(wrong.json);
    const ParsedArguments badLine = parseArguments({"apply", "--exit-codes", "installer", "--bogus"});
    ASSERT_EQ(badLine.outcome, Outcome::Error);
    // The convention is read even though --bogus makes the line fail, so the error's exit code
    // follows the convention the caller asked for.
    EXPECT_EQ(badLine.exitCodes, ExitConvention::Installer);
    // --no-event-log is also read from a line that does not parse.
    EXPECT_TRUE(parseArguments({"apply", "--bogus", "--no-event-log"}).noEventLog);
    EXPECT_EQ(parseArguments({"list", "--skip-unknown"}).outcome, Outcome::Error) << "list names no ids";
}

// --help --json: the same help as a document, for the program and for each command.
TEST(Arguments, HelpWithJsonIsADocumentOfCommandsOptionsAndExitCodes) {
    const ParsedArguments program = parseArguments({"--help", "--json"});
    ASSERT_EQ(program.outcome, Outcome::Help);
    EXPECT_TRUE(program.json);
    // Empty for the program's own help; set only when a command's help was asked for.
    EXPECT_FALSE(program.help.command);
    std::vector<std::string> commands;
    for (const HelpEntry& c : program.help.commands) {
        commands.push_back(c.name);
        EXPECT_FALSE(c.description.empty()) << c.name;
    }
    // Every command is listed once, in this fixed order, each with a description.
    EXPECT_EQ(commands, (std::vector<std::string>{"list", "show", "apply", "revert", "check", "export", "history"}));
    EXPECT_TRUE(program.help.usage.starts_with("Usage: qel [OPTIONS] COMMAND")) << program.help.usage;

    // --json before "help", or after "/?", gives the same command help as "--help --json".
    for (const Args& args :
         {Args{"check", "--help", "--json"}, Args{"--json", "help", "check"}, Args{"check", "/?", "--json"}}) {
        const ParsedArguments check = parseArguments(args);
        ASSERT_EQ(check.outcome, Outcome::Help) << testing::PrintToString(args);
        EXPECT_TRUE(check.json);
        EXPECT_EQ(check.help.command, CliCommand::Check);
        EXPECT_EQ(check.command, CliCommand::Check);
        EXPECT_TRUE(check.help.usage.starts_with("Usage: qel check [OPTIONS] [ID...]")) << check.help.usage;
        EXPECT_TRUE(check.help.description.starts_with("Reads each tweak's state")) << check.help.description;
        // Returns an iterator into help.options, so each lookup is compared with end() before it
        // is dereferenced.
        const auto option = [&](const std::string& name) {
            return std::find_if(check.help.options.begin(), check.help.options.end(),
                                [&](const HelpEntry& e) { return e.name == name; });
        };
        ASSERT_NE(option("--code"), check.help.options.end());
        // A value option names its value ("CODE"); a flag such as --applied has an empty value.
        EXPECT_EQ(option("--code")->value, "CODE");
        ASSERT_NE(option("--applied"), check.help.options.end());
        EXPECT_EQ(option("--applied")->value, "");
        EXPECT_NE(option("--exit-codes"), check.help.options.end());
        EXPECT_NE(option("--no-event-log"), check.help.options.end());
        // The plain text is still filled in next to the structured help, exit codes included.
        EXPECT_NE(check.text.find("Exit codes:"), std::string::npos) << "the text stays for people";
    }
}
