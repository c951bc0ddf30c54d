// qel.exe's command line, good and bad, in both builds: what each good line asks for, and that every bad
// one is refused with a line that says what is wrong and the usage of the command.
#include <gtest/gtest.h>

#include "cli/arguments.h"

namespace {

using Args = std::vector<std::string>;
using Outcome = ParsedArguments::Outcome;

}  // namespace

TEST(Arguments, GoodCommandLinesSayWhatToDo) {
    struct Case {
        Args args;
        void (*check)(const CliRequest&);
    };
    const Case cases[] = {
        {{"list"},
         [](const CliRequest& r) {
             EXPECT_EQ(r.command, CliCommand::List);
             EXPECT_FALSE(r.json);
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
             EXPECT_EQ(r.ids, (std::vector<std::string>{"b_id", "a_id"}));
         }},
        {{"apply", "a_id", "--dry-run", "b_id", "--no-restore-point", "--wait", "0"},
         [](const CliRequest& r) {
             EXPECT_EQ(r.command, CliCommand::Apply);
             EXPECT_EQ(r.ids, (std::vector<std::string>{"a_id", "b_id"}));
             EXPECT_TRUE(r.dryRun);
             EXPECT_TRUE(r.noRestorePoint);
             EXPECT_EQ(r.waitSeconds, 0);
             EXPECT_FALSE(r.code);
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
             EXPECT_TRUE(r.ids.empty());
             EXPECT_TRUE(r.json);
         }},
        // An empty code is given, and wrong: it is refused later, as a code that does not decode.
        {{"apply", "--code", ""}, [](const CliRequest& r) { EXPECT_EQ(r.code, ""); }},
        {{"revert", "--preset", "B\xc3\xbcro", "--wait", "86400"},
         [](const CliRequest& r) {
             EXPECT_EQ(r.command, CliCommand::Revert);
             EXPECT_EQ(r.preset, "B\xc3\xbcro");
             EXPECT_EQ(r.waitSeconds, 86400);
         }},
        {{"export"},
         [](const CliRequest& r) {
             EXPECT_EQ(r.command, CliCommand::Export);
             EXPECT_EQ(r.exportName, "shared");
         }},
        {{"export", "--name", "lab PCs", "--json"}, [](const CliRequest& r) { EXPECT_EQ(r.exportName, "lab PCs"); }},
        {{"history"},
         [](const CliRequest& r) {
             EXPECT_EQ(r.command, CliCommand::History);
             EXPECT_EQ(r.historyCount, kDefaultHistoryCount);
         }},
        {{"history", "2000", "--json"}, [](const CliRequest& r) { EXPECT_EQ(r.historyCount, 2000); }},
        {{"check", "--applied", "--json"},
         [](const CliRequest& r) {
             EXPECT_EQ(r.command, CliCommand::Check);
             EXPECT_TRUE(r.applied);
             EXPECT_TRUE(r.ids.empty());
         }},
        {{"check", "a_id", "b_id"}, [](const CliRequest& r) { EXPECT_FALSE(r.applied); }},
        {{"check", "--code-file", "-"}, [](const CliRequest& r) { EXPECT_EQ(r.codeFile, "-"); }},
        {{"apply", "--code-file", "C:\\deploy\\lab code.txt", "--dry-run"},
         [](const CliRequest& r) {
             EXPECT_EQ(r.codeFile, "C:\\deploy\\lab code.txt");
             EXPECT_FALSE(r.code);
         }},
        {{"--version"},
         [](const CliRequest& r) {
             EXPECT_EQ(r.command, CliCommand::Version);
             EXPECT_FALSE(r.json);
         }},
        {{"--version", "--json"}, [](const CliRequest& r) { EXPECT_TRUE(r.json); }},
    };
    for (const Case& c : cases) {
        const ParsedArguments parsed = parseArguments(c.args);
        ASSERT_EQ(parsed.outcome, Outcome::Run) << testing::PrintToString(c.args) << "\n" << parsed.text;
        c.check(parsed.request);
    }
}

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
        EXPECT_NE(parsed.text.find(usage), std::string::npos) << parsed.text;
        // Every command's help ends with the exit codes a script can check.
        EXPECT_NE(parsed.text.find("3  administrator rights needed"), std::string::npos) << parsed.text;
        EXPECT_NE(parsed.text.find("4  another batch is running"), std::string::npos) << parsed.text;
        EXPECT_NE(parsed.text.find("5  check: some tweak is not in effect"), std::string::npos) << parsed.text;
    }
}

TEST(Arguments, BadCommandLinesAreRefusedWithTheCommandsUsage) {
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
