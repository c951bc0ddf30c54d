// qel's JSON documents against their contract (json_contract.h): every command's document, in success and
// in each way it can fail, argument errors included; the fleet guide's examples against the same shapes; and the
// checker itself, which must notice a field that goes missing, changes type or was never promised.
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>

#include "cli/errors.h"
#include "cli/fake_qel.h"
#include "cli/json_contract.h"
#include "engine/apply.h"
#include "fakes/fake_tools.h"

namespace {

using namespace fakeqel;

// The document printed by qel with these arguments, checked against the named shape.
void expectFits(const std::vector<std::string>& args, const char* shape, int exit,
                std::optional<std::string> input = std::nullopt) {
    // The trace puts the arguments on every failure from this call, so a failing row of a table of
    // runs can be told apart.
    SCOPED_TRACE(testing::PrintToString(args));
    const QelRun run = qel(args, std::move(input));
    EXPECT_EQ(run.exit, exit) << run.err;
    json document;
    // An output that does not parse ends this helper at once, and the shape and exit code checks
    // below are skipped for that run.
    ASSERT_NO_THROW(document = run.document()) << run.out;
    // problems returns one message per mismatch, so comparing with an empty vector prints every
    // mismatch when the document does not fit.
    EXPECT_EQ(contract::problems(document, shape), std::vector<std::string>{}) << run.out;
    // The document must report the same exit code the process returned, so a script reading either
    // one gets the same answer.
    EXPECT_EQ(document.at("exitCode"), run.exit);
}

class Contract : public QelFixture {
protected:
    // Set in the constructor, so it is in place before every test body of this fixture.
    Contract() { fake::useToolShell(); }
};

// The guide is read whole, in binary; a path that cannot be opened gives an empty string, which
// the guide test rejects first.
std::string fleetGuide() {
    std::ifstream in(QEL_FLEET_GUIDE_PATH, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

}  // namespace

TEST_F(Contract, EveryCommandsDocumentFitsItsShapeInEveryOutcome) {
    // Presets are a name, a tab, then ids joined by commas; "twice" is named on two lines, which
    // the error cases below expect to be refused with exit 2.
    data.write("presets.txt", "lab\ttailored_experiences,disable_llmnr\ntwice\ta\ntwice\tb\n");
    expectFits({"list", "--json"}, "list", 0);
    expectFits({"list", "--category", "Network", "--json"}, "list", 0);
    expectFits({"show", "tailored_experiences", "tcp_ecn_off", "--json"}, "show", 0);
    expectFits({"apply", "--preset", "lab", "--dry-run", "--json"}, "apply", 0);
    expectFits({"apply", "--preset", "lab", "--json"}, "apply", 0);
    expectFits({"apply", "--code", "qelset:x:flush_dns_reset_stack,disable_llmnr", "--json"}, "apply", 0);
    expectFits({"check", "--applied", "--json"}, "check", 0);
    // Exit 5 from check means at least one named tweak is not in effect, yet the document is still
    // the check shape, not the error shape.
    expectFits({"check", "tailored_experiences", "diagtrack_service", "flush_dns_reset_stack", "--json"}, "check", 5);
    expectFits({"revert", "--preset", "lab", "--json"}, "revert", 0);
    expectFits({"revert", "disable_startupapproved_onedrive", "--use-default", "--json"}, "revert", 0);
    expectFits({"revert", "disable_startupapproved_onedrive", "--dry-run", "--json"}, "revert", 0);
    expectFits({"export", "--name", "lab", "--json"}, "export", 0);
    expectFits({"history", "--json"}, "history", 0);
    expectFits({"--version", "--json"}, "version", 0);
    expectFits({"--help", "--json"}, "help", 0);
    expectFits({"revert", "--help", "--json"}, "help", 0);
    expectFits({"apply", "telemetry_allowtelemetry", "--exit-codes", "installer", "--json"}, "apply", 0);
    expectFits({"show", "fax_manual", "nothing_here", "--skip-unknown", "--json"}, "show", 0);

    // The ways a batch ends without doing everything.
    fake::setMachineHiveReadOnly(true);
    // A machine hive that cannot be written makes the batch end with exit 1, still reported in the
    // apply shape.
    expectFits({"apply", "disable_llmnr", "tailored_experiences", "--json"}, "apply", 1);
    fake::setMachineHiveReadOnly(false);
    // Without elevation the exit is 3 even for a dry run.
    fake::setProcessElevated(false);
    expectFits({"apply", "disable_llmnr", "--json"}, "apply", 3);
    expectFits({"apply", "disable_llmnr", "--dry-run", "--json"}, "apply", 3);
    fake::setProcessElevated(true);
    fake::setBatchLockHeldElsewhere(true);
    // With the lock held elsewhere, --wait 0 gives up at once with exit 4.
    expectFits({"revert", "tailored_experiences", "--wait", "0", "--json"}, "revert", 4);
    fake::setBatchLockHeldElsewhere(false);
    std::filesystem::remove(data.file("history.log"));
    // history.log becomes a folder and stays one for the rest of this test; the error cases below
    // are refused before anything is read, so they are unaffected.
    std::filesystem::create_directories(data.file("history.log"));
    expectFits({"apply", "feedback_notifications", "--json"}, "apply", 1);
    // A history that cannot be read yields the error shape rather than the command's own.
    expectFits({"history", "--json"}, "error", 1);
    expectFits({"check", "--applied", "--json"}, "error", 1);

    // Stopped before anything was read: the error document, whatever the command.
    const std::pair<std::vector<std::string>, int> errors[] = {
        {{"frobnicate", "--json"}, 2},
        {{"--json"}, 2},
        {{"list", "--bogus", "--json"}, 2},
        {{"apply", "--json"}, 2},
        {{"check", "--applied", "tailored_experiences", "--json"}, 2},
        {{"history", "0", "--json"}, 2},
        {{"--version", "extra", "--json"}, 2},
        {{"show", "nothing_here", "--json"}, 2},
        {{"apply", "--code", "qelset:x:", "--json"}, 2},
        {{"check", "--code-file", "-", "--json"}, 2},
        {{"revert", "--preset", "missing", "--json"}, 2},
        {{"apply", "--preset", "twice", "--json"}, 2},
        {{"check", "--code", "--json"}, 2},
        {{"apply", "sysmain_manual", "disable_sysmain_ssd", "--json"}, 2},
        {{"apply", "--code", "--json", "--exit-codes", "installer"}, 1603},
    };
    // The last case shows an argument error under --exit-codes installer coming back as 1603
    // instead of 2, still as an error document.
    for (const auto& [args, exit] : errors) {
        expectFits(args, "error", exit);
    }
    // Every unknown id is listed, in the order given, and not only the first one.
    const json unknown = qel({"apply", "x_one", "x_two", "--json"}).document();
    EXPECT_EQ(unknown.at("error").at("code"), "unknown_id");
    EXPECT_EQ(unknown.at("unknownIds"), json::array({"x_one", "x_two"}));
    // command is null when the command word is not recognised, and names the command when only its
    // arguments are wrong.
    EXPECT_EQ(qel({"frobnicate", "--json"}).document().at("command"), nullptr);
    EXPECT_EQ(qel({"apply", "--json"}).document().at("command"), "apply");
}

// A checker that accepts anything would pass every test above.
TEST_F(Contract, TheCheckerNoticesAFieldMissingRetypedRewordedOrUnpromised) {
    // The untouched document must pass first; otherwise a damage being reported would prove
    // nothing about that damage.
    const json good = qel({"apply", "tailored_experiences", "--json"}).document();
    ASSERT_TRUE(contract::problems(good, "apply").empty());
    // Each damage is a captureless lambda, converted to a plain function pointer, paired with the
    // label printed when it goes unnoticed.
    const std::pair<const char*, void (*)(json&)> damages[] = {
        {"a field gone", [](json& d) { d.erase("restorePoint"); }},
        {"a field of an entry gone", [](json& d) { d["tweaks"][0].erase("readable"); }},
        {"a boolean as a string", [](json& d) { d["dryRun"] = "false"; }},
        {"an entry's state as a number", [](json& d) { d["tweaks"][0]["state"] = 1; }},
        {"a word never promised", [](json& d) { d["tweaks"][0]["outcome"] = "done"; }},
        {"another schema", [](json& d) { d["schema"] = 2; }},
        {"a field never promised", [](json& d) { d["extra"] = true; }},
        {"a revert's field on an apply", [](json& d) { d["tweaks"][0]["restored"] = nullptr; }},
        {"an error with exit 0",
         [](json& d) {
             // exitCode stays as in the good document, 0, so only the error's presence is wrong.
             d["error"] = {{"code", "drift"}, {"message", ""}};
         }},
        {"exit 1 without an error", [](json& d) { d["exitCode"] = 1; }},
        {"an installer code under qel's codes", [](json& d) { d["exitCode"] = 3010; }},
        {"a time that is not UTC", [](json& d) { d["startedAt"] = "2026-12-13 06:37:10"; }},
        {"finished before it started", [](json& d) { d["finishedAt"] = "2000-01-01T00:00:00.000Z"; }},
        {"the account as a string", [](json& d) { d["account"] = "LAB\\pupil"; }},
        {"an error code not in the table",
         [](json& d) {
             // exitCode is set to 1 so that an error is expected; only the code's membership in
             // the table is wrong.
             d["exitCode"] = 1;
             d["error"] = {{"code", "oops"}, {"message", ""}};
         }},
    };
    for (const auto& [what, damage] : damages) {
        // A fresh copy for each damage keeps one damage from hiding or causing another's result.
        json document = good;
        damage(document);
        EXPECT_FALSE(contract::problems(document, "apply").empty()) << what;
    }
}

// The error codes are one table in the code; the contract promises the same words, and the fleet guide lists
// them.
TEST(ContractTable, TheErrorCodesOfTheCodeAreTheContractsAndTheGuides) {
    std::set<std::string> promised;
    // The errorCode shape is held as a string; its first five characters are dropped and the rest
    // is read as words separated by commas.
    std::stringstream words(contract::shapes().at("errorCode").get<std::string>().substr(5));
    for (std::string word; std::getline(words, word, ',');) {
        promised.insert(word);
    }
    std::set<std::string> coded;
    const std::string text = fleetGuide();
    for (const ErrorKind& kind : kErrorKinds) {
        coded.insert(kind.code);
        // A row of the guide's table is expected in the exact form | `code` | exit |, with the
        // exit as exitValue gives it.
        EXPECT_NE(text.find(std::string("| `") + kind.code + "` | " + std::to_string(exitValue(kind.exit)) + " |"),
                  std::string::npos)
            << kind.code << " with its exit code is missing from the fleet guide's table";
    }
    // Set equality fails both ways: on a code the contract promises that the code lacks, and on a
    // coded one it never promised.
    EXPECT_EQ(coded, promised);
}

// Each example in the fleet guide stands under a marker that names its shape, and fits it; every command has one.
TEST(ContractGuide, EveryExampleFitsItsShapeAndEveryCommandHasOne) {
    const std::string text = fleetGuide();
    ASSERT_FALSE(text.empty()) << QEL_FLEET_GUIDE_PATH;
    // The body is taken lazily up to the first closing fence; [\s\S] is used because '.' does not
    // match a newline in this regex grammar.
    const std::regex example("<!-- json contract: ([a-z]+) -->\\s*```json\\n([\\s\\S]*?)```");
    std::set<std::string> shown;
    for (auto it = std::sregex_iterator(text.begin(), text.end(), example); it != std::sregex_iterator(); ++it) {
        const std::string shape = (*it)[1];
        SCOPED_TRACE(shape);
        shown.insert(shape);
        json document;
        // An example that does not parse stops the whole test at that example.
        ASSERT_NO_THROW(document = json::parse((*it)[2].str()));
        EXPECT_EQ(contract::problems(document, shape), std::vector<std::string>{});
    }
    // An exact set: a command with no example and a marker naming an unknown shape both fail,
    // while two examples of one shape are allowed.
    EXPECT_EQ(shown, (std::set<std::string>{"list", "show", "apply", "revert", "check", "export", "history", "version",
                                            "help", "error"}));
}
