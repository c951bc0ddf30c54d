// The system tools of the command records over an in-memory machine (see fake_tools.h).
#include "fakes/fake_tools.h"

#include <atomic>
#include <mutex>

#include "base/wide_text.h"
#include "catalog/command_steps.h"
#include "fakes/fake_shell.h"

namespace fake {
namespace {

std::mutex& lock() {
    static std::mutex m;
    return m;
}

// One shared machine serves every tool call and starts fresh. lock() guards it in runTools,
// toolMachineNow and useToolShell.
ToolMachine& machine() {
    static ToolMachine m = tools::freshMachine();
    return m;
}

// Takes no lock of its own; every caller in this file except toolMachine holds lock() around the
// machine.
ProcessReply runTool(const std::string& program, const std::vector<std::string>& args) {
    const tools::Reply reply = tools::run(machine(), program, args);
    return {reply.output, reply.exitCode};
}

std::atomic<bool>& schemeApi() {
    static std::atomic<bool> answers{true};
    return answers;
}

}  // namespace

// Returns a copy taken under the lock, so later tool calls do not change what the test holds.
ToolMachine toolMachineNow() {
    std::lock_guard guard(lock());
    return machine();
}

void setPowerSchemeApiAnswers(bool answers) {
    schemeApi() = answers;
}

bool powerSchemeApiAnswers() {
    return schemeApi();
}

ToolMachine defaultToolMachine() {
    return tools::freshMachine();
}

// Hands out the live machine without taking the lock, for a test to change between calls.
ToolMachine& toolMachine() {
    return machine();
}

ProcessReply runTools(const ProcessCall& call) {
    std::lock_guard guard(lock());
    const std::string arguments = toUtf8(call.arguments);
    // Only a program named exactly cmd.exe is read as a chained line. Any other program runs as a
    // tool, with its arguments split into words.
    if (call.program == L"cmd.exe") {
        // "/d /s /c "LINE"": the catalog line, step by step as cmd.exe chains them.
        const std::string prefix = "/d /s /c \"";
        if (!arguments.starts_with(prefix) || arguments.back() != '"') {
            return {"", 1};
        }
        const std::string line = arguments.substr(prefix.size(), arguments.size() - prefix.size() - 1);
        ProcessReply last{"", 0};
        std::string output;
        for (const CommandStep& step : splitCommandSteps(line)) {
            const std::vector<std::string> words = commandWords(step.text);
            // Steps whose first word is reg, in any case, go to the registry interpreter. Other
            // steps run the named tool on the shared machine, and an empty step fails with exit 1.
            if (!words.empty() && tools::detail::lowered(words[0]) == "reg") {
                last = runRegShellLine(step.text);
            } else {
                last = words.empty() ? ProcessReply{"", 1}
                                     : runTool(words[0], std::vector<std::string>(words.begin() + 1, words.end()));
            }
            output += last.output;
            // Chaining matches runRegShellLine: a failing step that stops on failure ends the
            // line, and the exit code is the last step's.
            if (last.exitCode != 0 && step.stopsOnFailure) {
                break;
            }
        }
        return {output, last.exitCode};
    }
    std::string program = toUtf8(call.program);
    return runTool(program, commandWords(arguments));
}

// Replaces the machine under the lock, then sets the power scheme API back to answering and
// installs runTools as the responder.
void useToolShell(ToolMachine m) {
    {
        std::lock_guard guard(lock());
        machine() = std::move(m);
    }
    schemeApi() = true;
    setProcessResponder(runTools);
}

}  // namespace fake
