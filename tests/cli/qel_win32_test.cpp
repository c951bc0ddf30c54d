// The real qel.exe under Wine, started as a script would start it (through cmd.exe, its standard error to a
// file, its exit code read back): against the prefix's registry, service manager, cmd.exe and reg.exe, the
// real System Restore client (which Wine answers with "unavailable"), the real batch lock, and a data folder
// of the test's own that the child finds through the account's shell folders.
#include <windows.h>

#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "base/wide_text.h"
#include "child/wine_path.h"
#include "engine/apply.h"
#include "engine/batch_lock.h"
#include "engine/command_runner.h"
#include "engine/detect.h"
#include "engine/system_access.h"
#include "store/history_log.h"
#include "store/scoped_data_folder.h"

namespace {

using nlohmann::json;
using namespace std::chrono_literals;

// qel.exe as a Windows path. CTest gives its Unix path, which Wine maps under drive Z:.
std::wstring qelPath() {
    return toWide(winePathFromEnvironment("QEL_CLI"));
}

struct QelRun {
    int exit = -1;
    std::string out;
    std::string err;
    json document() const { return json::parse(out); }  // throws, and so fails the test, on a bad document
};

// One run of qel.exe with a command line in UTF-16, as a script's would arrive.
QelRun qel(const std::wstring& arguments, const ScopedDataFolder& data) {
    const std::filesystem::path errors = data.folder().parent_path() / "qel-stderr.txt";
    // cmd.exe /s drops the outer quotes and runs the rest as typed: "qel.exe" ARGS 2>"FILE".
    const std::wstring line = L"/s /c \"\"" + qelPath() + L"\" " + arguments + L" 2>\"" + errors.wstring() + L"\"\"";
    QelRun run;
    ProcessOptions options;
    options.timeLimit = std::chrono::minutes(3);
    run.exit = runProcess(systemDirectory() + L"\\cmd.exe", line, &run.out, true, options);
    std::ifstream in(errors, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    run.err = text.str();
    in.close();
    std::filesystem::remove(errors);
    return run;
}

std::optional<DWORD> liveDword(const Tweak& t) {
    uint32_t value = 0;
    if (!regReadDword(t.hive, toWide(t.keyPath), toWide(t.regValue), value)) {
        return std::nullopt;
    }
    return value;
}

// The value a tweak's revert leaves: its default, or nothing for a deletion marker. A REG_SZ default may be
// a placeholder for a path the revert command builds from the environment (OneDrive's Run entry): there the
// value must be back, and no longer the applied one.
bool atDefault(const Tweak& t) {
    if (t.kind == TweakKind::Service) {
        return serviceQueryStartType(toWide(t.serviceName)) == parseStartType(t.defaultData);
    }
    const std::wstring key = toWide(t.keyPath);
    const std::wstring name = toWide(t.regValue);
    uint32_t dword = 0;
    std::wstring text;
    if (isDeleteMarker(t.defaultData)) {
        return !regReadDword(t.hive, key, name, dword) && !regReadString(t.hive, key, name, text);
    }
    if (t.valueType == ValueType::Dword) {
        return regReadDword(t.hive, key, name, dword) && dword == parseDwordData(t.defaultData);
    }
    return regReadString(t.hive, key, name, text) && detectState(t) == TweakState::NotApplied;
}

std::vector<std::string> historyIds() {
    std::vector<std::string> lines;
    for (const HistoryEntry& e : readHistory(400)) {
        lines.insert(lines.begin(), e.action + " " + e.id);
    }
    return lines;
}

class QelOnWine : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(qelPath().empty()) << "QEL_CLI is not set";
        catalog.load();
        // Both per-user tweaks start from their defaults, whatever an earlier suite left in the prefix.
        for (const char* id : kUserIds) {
            ASSERT_TRUE(writeRegistryData(tweak(id), tweak(id).defaultData)) << id;
        }
    }

    const Tweak& tweak(const char* id) const {
        const int i = catalog.indexOf(id);
        EXPECT_GE(i, 0) << id;
        return catalog.tweaks[static_cast<size_t>(i < 0 ? 0 : i)];
    }
    void expectUserTweaksUntouched() const {
        for (const char* id : kUserIds) {
            EXPECT_EQ(liveDword(tweak(id)), std::nullopt) << id;
        }
        EXPECT_FALSE(data.exists("history.log"));
    }

    static constexpr const char* kUserIds[] = {"tailored_experiences", "feedback_notifications"};
    ScopedDataFolder data;
    TweakCatalog catalog;
};

}  // namespace

TEST_F(QelOnWine, ListJsonHoldsEveryIdInCatalogOrderWithTheStatesTheRegistryHolds) {
    ASSERT_TRUE(writeRegistryData(tweak("tailored_experiences"), tweak("tailored_experiences").enabledData));
    const QelRun run = qel(L"list --json", data);
    ASSERT_EQ(run.exit, 0) << run.err;
    const json document = run.document();
    const json& tweaks = document.at("tweaks");
    ASSERT_EQ(tweaks.size(), 75u);
    const char* words[] = {"unknown", "applied", "not_applied"};
    for (size_t i = 0; i < catalog.tweaks.size(); ++i) {
        const Tweak& t = catalog.tweaks[i];
        EXPECT_EQ(tweaks[i].at("id"), t.id);
        EXPECT_EQ(tweaks[i].at("needsAdmin"), needsElevation(t)) << t.id;
        EXPECT_EQ(tweaks[i].at("state"), words[static_cast<int>(detectState(t))]) << t.id;
    }
    EXPECT_EQ(tweaks[static_cast<size_t>(catalog.indexOf("tailored_experiences"))].at("state"), "applied");
    EXPECT_EQ(tweaks[static_cast<size_t>(catalog.indexOf("feedback_notifications"))].at("state"), "not_applied");
}

TEST_F(QelOnWine, ApplyOfTwoPerUserTweaksChangesTheRegistryAndWritesTwoHistoryLines) {
    // A restore point of this account made an hour ago: the window's own throttle file holds qel too, so
    // the batch reports "set" without asking (Wine would answer "unavailable").
    FILETIME now{};
    GetSystemTimeAsFileTime(&now);
    const uint64_t hourAgo = ((static_cast<uint64_t>(now.dwHighDateTime) << 32) | now.dwLowDateTime) - 36000000000ull;
    std::string stamp(8, '\0');
    for (size_t i = 0; i < 8; ++i) {
        stamp[i] = static_cast<char>((hourAgo >> (8 * i)) & 0xFF);
    }
    data.write("lastrp.dat", stamp);

    const QelRun run = qel(L"apply feedback_notifications tailored_experiences --json", data);
    ASSERT_EQ(run.exit, 0) << run.err << run.out;
    const json document = run.document();
    EXPECT_EQ(document.at("restorePoint"), "set");
    ASSERT_EQ(document.at("tweaks").size(), 2u);
    for (const json& t : document.at("tweaks")) {
        EXPECT_EQ(t.at("outcome"), "applied") << t;
        EXPECT_EQ(t.at("state"), "applied") << t;
    }
    EXPECT_EQ(liveDword(tweak("tailored_experiences")), 1u);
    EXPECT_EQ(liveDword(tweak("feedback_notifications")), parseDwordData(tweak("feedback_notifications").enabledData));
    // Catalog order, one line each.
    EXPECT_EQ(historyIds(), (std::vector<std::string>{"apply tailored_experiences", "apply feedback_notifications"}));
    EXPECT_TRUE(run.err.empty()) << run.err;

    // Again: both are skipped, nothing more is logged.
    const QelRun again = qel(L"apply tailored_experiences feedback_notifications", data);
    EXPECT_EQ(again.exit, 0);
    EXPECT_NE(again.out.find("skipped      tailored_experiences"), std::string::npos) << again.out;
    EXPECT_EQ(historyIds().size(), 2u);
}

TEST_F(QelOnWine, ADryRunChangesNothing) {
    const QelRun run = qel(L"apply tailored_experiences feedback_notifications --dry-run", data);
    EXPECT_EQ(run.exit, 0) << run.err;
    EXPECT_NE(run.out.find("would apply  tailored_experiences"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("Dry run, nothing changed: 2 to apply"), std::string::npos) << run.out;
    expectUserTweaksUntouched();
    EXPECT_FALSE(data.exists("lastrp.dat"));
}

TEST_F(QelOnWine, ACodeWithOneUnknownIdExitsTwoAndChangesNothing) {
    const QelRun run = qel(L"apply --code qelset:x:tailored_experiences,no_such_tweak", data);
    EXPECT_EQ(run.exit, 2);
    EXPECT_NE(run.err.find("no_such_tweak"), std::string::npos) << run.err;
    EXPECT_TRUE(run.out.empty()) << run.out;
    expectUserTweaksUntouched();
}

TEST_F(QelOnWine, APresetNamedOutsideASCIIArrivesWhole) {
    data.write("presets.txt", "B\xc3\xbcro \xe2\x80\x94 Lab\tfeedback_notifications\n");
    const QelRun run = qel(L"apply --preset \"B\u00fcro \u2014 Lab\" --dry-run --json", data);
    ASSERT_EQ(run.exit, 0) << run.err;
    ASSERT_EQ(run.document().at("tweaks").size(), 1u);
    EXPECT_EQ(run.document().at("tweaks")[0].at("id"), "feedback_notifications");
}

// The tweaks this account applied go back to what they found; those in effect because the prefix was that
// way (OneDrive's Run value that never existed, policies never set) have nothing to restore and stay as they
// are, with no Run entry written for a OneDrive that is not installed.
TEST_F(QelOnWine, ExportThenRevertOfItsCodeUndoesWhatWasAppliedAndLeavesTheRest) {
    const QelRun applied =
        qel(L"apply tailored_experiences feedback_notifications telemetry_allowtelemetry diagtrack_service", data);
    ASSERT_EQ(applied.exit, 0) << applied.err << applied.out;
    const QelRun exported = qel(L"export --name fleet", data);
    ASSERT_EQ(exported.exit, 0) << exported.err;
    std::string code = exported.out;
    while (!code.empty() && (code.back() == '\n' || code.back() == '\r')) {
        code.pop_back();
    }
    ASSERT_TRUE(code.starts_with("qelset:fleet:")) << code;
    std::vector<std::string> ids;
    std::stringstream list(code.substr(13));
    for (std::string id; std::getline(list, id, ',');) {
        ids.push_back(id);
    }
    for (const char* id :
         {"tailored_experiences", "feedback_notifications", "telemetry_allowtelemetry", "diagtrack_service"}) {
        EXPECT_NE(std::find(ids.begin(), ids.end(), id), ids.end()) << id << " missing from " << code;
    }

    const QelRun reverted = qel(L"revert --code " + toWide(code) + L" --json", data);
    ASSERT_EQ(reverted.exit, 0) << reverted.err << reverted.out;
    const std::vector<std::string> appliedHere = {"tailored_experiences", "feedback_notifications",
                                                  "telemetry_allowtelemetry", "diagtrack_service"};
    for (const json& line : reverted.document().at("tweaks")) {
        const std::string id = line.at("id");
        const Tweak& t = catalog.tweaks[static_cast<size_t>(catalog.indexOf(id))];
        if (std::find(appliedHere.begin(), appliedHere.end(), id) != appliedHere.end()) {
            EXPECT_EQ(line.at("outcome"), "reverted") << id;
            EXPECT_TRUE(atDefault(t)) << id;
        } else {
            EXPECT_EQ(line.at("outcome"), "skipped") << id;
            EXPECT_EQ(line.at("message"), "Nothing to restore: this was never applied here.") << id;
        }
    }
    const Tweak& oneDrive = catalog.tweaks[static_cast<size_t>(catalog.indexOf("disable_startupapproved_onedrive"))];
    std::wstring run;
    EXPECT_FALSE(regReadString(oneDrive.hive, toWide(oneDrive.keyPath), toWide(oneDrive.regValue), run));
    EXPECT_EQ(qel(L"export", data).out.find("tailored_experiences"), std::string::npos);
}

TEST_F(QelOnWine, ASecondBatchWhileOneHoldsTheLockExitsFour) {
    {
        // A batch of the window (or of another qel) in progress: the same lock, held on this thread.
        const BatchLock running(0ms);
        ASSERT_TRUE(running.held());
        const QelRun busy = qel(L"apply tailored_experiences --wait 1", data);
        EXPECT_EQ(busy.exit, 4);
        EXPECT_NE(busy.err.find("another batch is running"), std::string::npos) << busy.err;
        expectUserTweaksUntouched();
    }
    const QelRun free = qel(L"apply tailored_experiences --wait 1", data);
    EXPECT_EQ(free.exit, 0) << free.err;
    EXPECT_EQ(liveDword(tweak("tailored_experiences")), 1u);
}

TEST_F(QelOnWine, BadArgumentsExitTwoWithAUsageLineOnStandardError) {
    const std::pair<const wchar_t*, const char*> cases[] = {
        {L"frobnicate", "Usage: qel [OPTIONS] COMMAND"},
        {L"", "Usage: qel [OPTIONS] COMMAND"},
        {L"apply", "Usage: qel apply [OPTIONS] [ID...]"},
        {L"apply tailored_experiences --code qelset:x:a", "Usage: qel apply [OPTIONS] [ID...]"},
        {L"history 0", "Usage: qel history [OPTIONS] [N]"},
        {L"list --category Nothing", "Usage: qel list [OPTIONS]"},
    };
    for (const auto& [arguments, usage] : cases) {
        const QelRun run = qel(arguments, data);
        EXPECT_EQ(run.exit, 2) << toUtf8(arguments);
        EXPECT_NE(run.err.find(usage), std::string::npos) << toUtf8(arguments) << ": " << run.err;
        EXPECT_TRUE(run.out.empty()) << run.out;
    }
    expectUserTweaksUntouched();
    // Help goes to standard output and is no error.
    const QelRun help = qel(L"apply /?", data);
    EXPECT_EQ(help.exit, 0);
    EXPECT_NE(help.out.find("Exit codes:"), std::string::npos);
}
