#include "engine/read_back.h"

#include <algorithm>

#include "base/ascii_case.h"
#include "base/wide_text.h"
#include "engine/command_runner.h"
#include "engine/read_back_output.h"

namespace {

ReadBackReading activeScheme(const ReadBack& rb, std::chrono::milliseconds timeLimit, const std::atomic<int>* stop) {
    ReadBackReading reading;
    std::string output;
    if (runSystemTool(rb.program, rb.arguments, timeLimit, output, stop) != 0) {
        return reading;
    }
    const std::optional<std::string> scheme = parseActiveScheme(output);
    if (!scheme) {
        return reading;
    }
    reading.answered = true;
    reading.values.push_back({"", *scheme});
    reading.state = equalsIgnoringCase(*scheme, rb.inEffect) ? TweakState::Applied : TweakState::NotApplied;
    return reading;
}

ReadBackReading scheduledTasks(const ReadBack& rb, std::chrono::milliseconds timeLimit, const std::atomic<int>* stop) {
    ReadBackReading reading;
    bool anyPresent = false;
    bool anyEnabled = false;
    for (const std::string& task : rb.tasks) {
        std::wstring arguments = rb.arguments;
        const size_t at = arguments.find(L"{task}");
        arguments.replace(at, 6, toWide(task));
        std::string output;
        const int exitCode = runSystemTool(rb.program, arguments, timeLimit, output, stop);
        if (exitCode < 0) {
            return ReadBackReading{};
        }
        if (exitCode != 0) {
            // schtasks says "ERROR: The system cannot find the file specified." of a task this Windows lacks;
            // the lines switch it with "&", so a missing task never stopped the others either.
            reading.values.push_back({task, "missing"});
            continue;
        }
        const std::optional<std::string> status = parseTaskStatus(output, task);
        if (!status) {
            return ReadBackReading{};
        }
        anyPresent = true;
        anyEnabled = anyEnabled || *status != rb.inEffect;
        reading.values.push_back({task, *status});
    }
    reading.answered = true;
    // Not one of the tasks is there (an edition or a build without them): nothing to switch off.
    reading.state = !anyPresent ? TweakState::NotApplicable : anyEnabled ? TweakState::NotApplied : TweakState::Applied;
    return reading;
}

ReadBackReading tcpGlobal(const ReadBack& rb, std::chrono::milliseconds timeLimit, const std::atomic<int>* stop) {
    ReadBackReading reading;
    std::string output;
    if (runSystemTool(rb.program, rb.arguments, timeLimit, output, stop) != 0) {
        return reading;
    }
    const std::optional<std::string> value = parseTcpGlobalRow(output, rb.row);
    if (!value) {
        return reading;
    }
    reading.answered = true;
    reading.values.push_back({rb.subject, *value});
    reading.state = equalsIgnoringCase(*value, rb.inEffect) ? TweakState::Applied : TweakState::NotApplied;
    return reading;
}

// A script's tagged lines, or nothing when it failed, ran out of time or never reached its end.
std::optional<std::vector<std::string>> scriptLines(const ReadBack& rb, std::chrono::milliseconds timeLimit,
                                                    const std::atomic<int>* stop) {
    std::string output;
    if (runPowerShell(rb.script, output, timeLimit, stop) != 0) {
        return std::nullopt;
    }
    return parseTaggedLines(output, rb.row);
}

ReadBackReading optionalFeature(const ReadBack& rb, std::chrono::milliseconds timeLimit, const std::atomic<int>* stop) {
    ReadBackReading reading;
    const std::optional<std::vector<std::string>> states = scriptLines(rb, timeLimit, stop);
    if (!states || states->size() != 1 || states->front().empty()) {
        return reading;
    }
    const std::string& state = states->front();
    reading.answered = true;
    reading.values.push_back({rb.subject, state});
    // The feature's states by their names, which PowerShell prints in every display language.
    if (state.starts_with("Disable")) {  // Disabled, DisablePending, DisabledWithPayloadRemoved
        reading.state = TweakState::Applied;
    } else if (state.starts_with("Enable")) {  // Enabled, EnablePending
        reading.state = TweakState::NotApplied;
    }
    return reading;
}

ReadBackReading adapterPowerSaving(const ReadBack& rb, std::chrono::milliseconds timeLimit,
                                   const std::atomic<int>* stop) {
    ReadBackReading reading;
    const std::optional<std::vector<std::string>> adapters = scriptLines(rb, timeLimit, stop);
    if (!adapters) {
        return reading;
    }
    bool anyEnabled = false;
    for (const std::string& line : *adapters) {
        const size_t tab = line.find('\t');
        if (tab == std::string::npos || !isSchemeGuid(line.substr(0, tab))) {
            return ReadBackReading{};
        }
        const std::string setting = line.substr(tab + 1);
        if (setting != "Enabled" && setting != "Disabled") {
            continue;  // "Unsupported": nothing to switch on this adapter
        }
        anyEnabled = anyEnabled || setting == "Enabled";
        reading.values.push_back({line.substr(0, tab), setting});
    }
    reading.answered = true;
    // No physical adapter, or none whose power saving can be switched: nothing to apply.
    reading.state = reading.values.empty() ? TweakState::NotApplicable
                    : anyEnabled           ? TweakState::NotApplied
                                           : TweakState::Applied;
    return reading;
}

ReadBackReading storePackage(const ReadBack& rb, const StorePackages& packages) {
    ReadBackReading reading;
    if (!packages.answered) {
        return reading;
    }
    const bool present = std::any_of(packages.names.begin(), packages.names.end(),
                                     [&rb](const std::string& name) { return equalsIgnoringCase(name, rb.subject); });
    reading.answered = true;
    reading.values.push_back({rb.subject, present ? "present" : "absent"});
    reading.state = present ? TweakState::NotApplied : TweakState::Applied;
    return reading;
}

}  // namespace

StorePackages readStorePackages(std::chrono::milliseconds timeLimit, const std::atomic<int>* stop) {
    StorePackages packages;
    std::string output;
    if (runPowerShell(storePackagesScript(), output, timeLimit, stop) != 0) {
        return packages;
    }
    std::optional<std::vector<std::string>> names = parseTaggedLines(output, "Package");
    if (names) {
        packages.answered = true;
        packages.names = std::move(*names);
    }
    return packages;
}

ReadBackReading readBack(const Tweak& t, std::chrono::milliseconds timeLimit, const StorePackages* packages,
                         const std::atomic<int>* stop) {
    const ReadBack rb = readBackOf(t);
    switch (rb.form) {
        case ReadBackForm::ActivePowerScheme:
            return activeScheme(rb, timeLimit, stop);
        case ReadBackForm::ScheduledTasks:
            return scheduledTasks(rb, timeLimit, stop);
        case ReadBackForm::TcpGlobal:
            return tcpGlobal(rb, timeLimit, stop);
        case ReadBackForm::OptionalFeature:
            return optionalFeature(rb, timeLimit, stop);
        case ReadBackForm::AdapterPowerSaving:
            return adapterPowerSaving(rb, timeLimit, stop);
        case ReadBackForm::StorePackage:
            return storePackage(rb, packages != nullptr ? *packages : readStorePackages(timeLimit, stop));
        default:
            return ReadBackReading{};
    }
}

int runSystemTool(const std::wstring& program, const std::wstring& arguments, std::chrono::milliseconds timeLimit,
                  std::string& output, const std::atomic<int>* stop) {
    // Started by its full path: a tool of the same name planted beside the program, or in the current
    // folder, never runs in its place.
    const std::wstring folder = systemDirectory();
    if (folder.empty()) {
        return -1;
    }
    ProcessOptions options;
    options.applicationPath = folder + L"\\" + program;
    options.timeLimit = timeLimit;
    options.stop = stop;
    return runProcess(program, arguments, &output, true, options);
}

std::vector<int> readBackIndices(const TweakCatalog& catalog) {
    std::vector<int> indices;
    for (size_t i = 0; i < catalog.tweaks.size(); ++i) {
        if (hasReadBack(catalog.tweaks[i])) {
            indices.push_back(static_cast<int>(i));
        }
    }
    return indices;
}

void readBackStates(TweakCatalog& catalog, const std::vector<int>& indices, std::chrono::milliseconds timeLimit,
                    const std::function<bool()>& stillCurrent, const std::atomic<int>* stop) {
    std::optional<StorePackages> packages;
    for (const int index : indices) {
        if (index < 0 || static_cast<size_t>(index) >= catalog.tweaks.size() ||
            static_cast<size_t>(index) >= catalog.states.size()) {
            continue;
        }
        const Tweak& t = catalog.tweaks[static_cast<size_t>(index)];
        if (!hasReadBack(t)) {
            continue;
        }
        if (stop != nullptr && stop->load() != static_cast<int>(StopRequest::Keep)) {
            return;  // nobody will look at the answers any more
        }
        if (t.kind == TweakKind::AppRemoval && !packages) {
            packages = readStorePackages(timeLimit, stop);  // one listing for every Store record
        }
        const ReadBackReading reading = readBack(t, timeLimit, packages ? &*packages : nullptr, stop);
        if (stillCurrent && !stillCurrent()) {
            return;
        }
        catalog.states[static_cast<size_t>(index)].store(static_cast<int32_t>(reading.state),
                                                         std::memory_order_relaxed);
    }
}
