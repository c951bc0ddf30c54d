#include "engine/read_back.h"

#include <algorithm>

#include "base/wide_text.h"
#include "engine/command_runner.h"
#include "engine/elevation.h"
#include "engine/power_scheme.h"
#include "engine/task_scheduler.h"

namespace {

// The parts of the script in the order they run: the quick ones first, the Store listing last.
constexpr const char* kPartOrder[] = {kSchemeTag, "Tcp", "Feature", "Adapter", "Package"};

bool stopped(const std::atomic<int>* stop) {
    return stop != nullptr && stop->load() != static_cast<int>(StopRequest::Keep);
}

// Each task's Enabled flag: in effect when every task this Windows has is off; not applicable when it has
// none of them. The lines switch the tasks with "&", so a missing one never stopped the others either.
ReadBackReading taskReading(const ReadBack& rb) {
    std::vector<std::wstring> paths;
    for (const std::string& task : rb.tasks) {
        paths.push_back(toWide(task));
    }
    const std::vector<TaskReading> tasks = readScheduledTasks(paths);
    ReadBackReading reading;
    bool anyPresent = false;
    bool anyEnabled = false;
    for (size_t i = 0; i < rb.tasks.size() && i < tasks.size(); ++i) {
        switch (tasks[i]) {
            case TaskReading::Enabled:
            case TaskReading::Disabled: {
                const bool enabled = tasks[i] == TaskReading::Enabled;
                anyPresent = true;
                anyEnabled = anyEnabled || enabled;
                reading.values.push_back({rb.tasks[i], enabled ? "Enabled" : "Disabled"});
                break;
            }
            case TaskReading::Missing:
                reading.values.push_back({rb.tasks[i], "missing"});
                break;
            default:
                return ReadBackReading{};  // one task that cannot be read leaves the whole record unknown
        }
    }
    reading.answered = true;
    // Not one of the tasks is there (an edition or a build without them): nothing to switch off.
    reading.state = !anyPresent ? TweakState::NotApplicable : anyEnabled ? TweakState::NotApplied : TweakState::Applied;
    return reading;
}

ReadBackReading needsAdmin() {
    ReadBackReading reading;
    reading.state = TweakState::NeedsAdmin;
    return reading;
}

bool inRange(const std::vector<Tweak>& tweaks, int index) {
    return index >= 0 && static_cast<size_t>(index) < tweaks.size();
}

}  // namespace

void readBackEach(const std::vector<Tweak>& tweaks, const std::vector<int>& indices, const ReadBackOptions& options,
                  const std::function<void(int index, ReadBackReading reading)>& take) {
    const bool elevated = options.elevated.value_or(false) || (!options.elevated && isProcessElevated());
    // The power scheme is asked once for every record that reads it.
    std::optional<std::string> scheme;
    // What is left for the script: the records, and the parts and features it must print.
    std::vector<std::pair<int, ReadBack>> scripted;
    std::vector<std::string> tags;
    std::vector<std::string> features;
    for (const int index : indices) {
        if (!inRange(tweaks, index) || stopped(options.stop)) {
            continue;
        }
        ReadBack rb = readBackOf(tweaks[static_cast<size_t>(index)]);
        switch (rb.form) {
            case ReadBackForm::ActivePowerScheme:
                if (!scheme) {
                    scheme = activePowerScheme();
                }
                if (!scheme->empty()) {
                    take(index, schemeReading(rb, *scheme));
                    continue;
                }
                rb.tag = kSchemeTag;  // the API did not answer: the script asks WMI instead
                break;
            case ReadBackForm::ScheduledTasks:
                take(index, taskReading(rb));
                continue;
            case ReadBackForm::None:
            case ReadBackForm::OneTimeAction:
                continue;
            default:
                break;
        }
        if (rb.readableByAdminsOnly && !elevated) {
            take(index, needsAdmin());
            continue;
        }
        if (std::find(tags.begin(), tags.end(), rb.tag) == tags.end()) {
            tags.push_back(rb.tag);
        }
        if (rb.form == ReadBackForm::OptionalFeature &&
            std::find(features.begin(), features.end(), rb.subject) == features.end()) {
            features.push_back(rb.subject);
        }
        scripted.emplace_back(index, std::move(rb));
    }
    if (scripted.empty() || stopped(options.stop)) {
        return;
    }
    std::vector<std::wstring> parts;
    for (const char* tag : kPartOrder) {
        if (std::find(tags.begin(), tags.end(), tag) != tags.end()) {
            parts.push_back(scriptPart(tag, features));
        }
    }
    std::string output;
    const bool ran = runPowerShell(readBackScript(parts), output, options.timeLimit, options.stop) == 0;
    const ScriptOutput script(ran ? std::string_view(output) : std::string_view());
    for (const auto& [index, rb] : scripted) {
        take(index, readingFromScript(rb, script));
    }
}

ReadBackReading readBack(const Tweak& t, const ReadBackOptions& options) {
    ReadBackReading result;
    readBackEach({t}, {0}, options, [&result](int, ReadBackReading reading) { result = std::move(reading); });
    return result;
}

void readBackStates(TweakCatalog& catalog, const std::vector<int>& indices, const ReadBackOptions& options,
                    const std::function<bool()>& stillCurrent) {
    bool current = true;
    readBackEach(catalog.tweaks, indices, options, [&](int index, const ReadBackReading& reading) {
        current = current && (!stillCurrent || stillCurrent());
        if (!current || static_cast<size_t>(index) >= catalog.states.size()) {
            return;
        }
        catalog.states[static_cast<size_t>(index)].store(static_cast<int32_t>(reading.state),
                                                         std::memory_order_relaxed);
    });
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
