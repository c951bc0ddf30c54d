// qel's commands run in the test process on the native stand-ins, as a script would run qel.exe: its
// arguments, its standard input, and what it printed on each stream with its exit code. The fixture starts
// every stand-in fresh: an elevated process, an empty registry with the DiagTrack service, the reg shell,
// System Restore answering "unavailable" as under Wine, a free batch lock, an empty event log, the computer
// PC01 and the account LAB\pupil, and a data folder of its own.
#pragma once

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "cli/commands.h"
#include "engine/detect.h"
#include "fakes/fake_batch_lock.h"
#include "fakes/fake_elevation.h"
#include "fakes/fake_event_log.h"
#include "fakes/fake_process.h"
#include "fakes/fake_restore_point.h"
#include "fakes/fake_run_identity.h"
#include "fakes/fake_shell.h"
#include "fakes/fake_system.h"
#include "store/scoped_data_folder.h"

namespace fakeqel {

using nlohmann::json;

struct QelRun {
    int exit = -1;
    std::string out;
    std::string err;
    json document() const { return json::parse(out); }  // throws, and so fails the test, on a bad document
};

inline int batchesStarted = 0;

// The entry of `id` among a document's tweaks.
inline json entryOf(const json& document, const std::string& id) {
    for (const json& t : document.at("tweaks")) {
        if (t.at("id") == id) {
            return t;
        }
    }
    ADD_FAILURE() << id << " is not in " << document.dump();
    return json::object();
}

// One run; `input` is what standard input holds, or nothing when there is none to read.
inline QelRun qel(const std::vector<std::string>& args, std::optional<std::string> input = std::nullopt) {
    QelRun run;
    CliHost host{[&](std::string_view text) { run.out += text; }, [&](std::string_view text) { run.err += text; },
                 [] { ++batchesStarted; }};
    if (input) {
        host.readInput = [&input](std::string& out, size_t maxBytes) {
            out = input->substr(0, maxBytes);
            return true;
        };
    }
    run.exit = runQel(args, host);
    return run;
}

class QelFixture : public ::testing::Test {
protected:
    QelFixture() {
        fake::resetSystem();
        fake::resetProcesses();
        fake::useRegShell();
        fake::resetRestorePoints();
        fake::resetElevation();
        fake::resetBatchLock();
        fake::resetEventLog();
        fake::resetRunIdentity();
        fake::addService("DiagTrack", 2);
        fake::setProcessElevated(true);
        catalog.load();
        batchesStarted = 0;
    }
    ~QelFixture() override { fake::resetProcesses(); }

    const Tweak& tweak(const char* id) const {
        const int i = catalog.indexOf(id);
        EXPECT_GE(i, 0) << id;
        return catalog.tweaks[static_cast<size_t>(i < 0 ? 0 : i)];
    }
    TweakState state(const char* id) const { return detectState(tweak(id)); }

    ScopedDataFolder data;
    TweakCatalog catalog;
};

}  // namespace fakeqel
