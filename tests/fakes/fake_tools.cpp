// The system tools of the command records over an in-memory machine (see fake_tools.h).
#include "fakes/fake_tools.h"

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

ToolMachine& machine() {
    static ToolMachine m = defaultToolMachine();
    return m;
}

bool has(const std::string& text, const char* part) {
    return text.find(part) != std::string::npos;
}

std::string lowered(std::string text) {
    for (char& c : text) {
        c = (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
    }
    return text;
}

// The text between the first pair of single quotes after `after`.
std::string quotedAfter(const std::string& text, const char* after) {
    const size_t at = text.find(after);
    const size_t open = at == std::string::npos ? std::string::npos : text.find('\'', at);
    const size_t close = open == std::string::npos ? std::string::npos : text.find('\'', open + 1);
    return close == std::string::npos ? std::string() : text.substr(open + 1, close - open - 1);
}

ProcessReply powercfg(const std::vector<std::string>& args) {
    ToolMachine& m = machine();
    if (args.size() == 1 && lowered(args[0]) == "/getactivescheme") {
        const bool high = m.activeScheme == "8c5e7fda-e8bf-4a96-9a85-a6e23a8c635c";
        return {"Power Scheme GUID: " + m.activeScheme + "  (" + (high ? "High performance" : "Balanced") + ")\r\n", 0};
    }
    if (args.size() == 2 && lowered(args[0]) == "/setactive") {
        m.activeScheme = lowered(args[1]);
        return {"", 0};
    }
    return {"Invalid Parameters -- try \"/?\" for help\r\n", 1};
}

ProcessReply schtasks(const std::vector<std::string>& args) {
    ToolMachine& m = machine();
    std::string task;
    for (size_t i = 0; i + 1 < args.size(); ++i) {
        if (lowered(args[i]) == "/tn") {
            task = args[i + 1];
        }
    }
    const auto it = m.tasks.find(task);
    if (it == m.tasks.end()) {
        return {"ERROR: The system cannot find the file specified.\r\n", 1};
    }
    const std::string verb = args.empty() ? "" : lowered(args[0]);
    if (verb == "/query") {
        return {"\r\n\"" + task + "\",\"N/A\",\"" + it->second + "\"\r\n", 0};
    }
    if (verb == "/change") {
        for (const std::string& a : args) {
            if (lowered(a) == "/disable") {
                it->second = "Disabled";
            } else if (lowered(a) == "/enable") {
                it->second = "Ready";
            }
        }
        return {"SUCCESS: The parameters of scheduled task \"" + task + "\" have been changed.\r\n", 0};
    }
    return {"ERROR: Invalid argument/option.\r\n", 1};
}

ProcessReply netsh(const std::vector<std::string>& args) {
    ToolMachine& m = machine();
    std::string joined;
    for (const std::string& a : args) {
        joined += (joined.empty() ? "" : " ") + lowered(a);
    }
    if (joined == "int tcp show global") {
        return {
            "Querying active state...\r\n\r\nTCP Global Parameters\r\n"
            "----------------------------------------------\r\n"
            "Receive-Side Scaling State          : enabled\r\n"
            "Receive Window Auto-Tuning Level    : " +
                m.autoTuningLevel +
                "\r\n"
                "Add-On Congestion Control Provider  : default\r\n"
                "ECN Capability                      : " +
                m.ecnCapability + "\r\nRFC 1323 Timestamps                 : disabled\r\n\r\n",
            0};
    }
    if (joined.starts_with("int tcp set global ")) {
        const std::string setting = joined.substr(19);
        const size_t eq = setting.find('=');
        if (setting.substr(0, eq) == "autotuninglevel") {
            m.autoTuningLevel = setting.substr(eq + 1);
        } else if (setting.substr(0, eq) == "ecncapability") {
            m.ecnCapability = setting.substr(eq + 1);
        }
        return {"Ok.\r\n\r\n", 0};
    }
    if (joined == "winsock reset" || joined == "int ip reset") {
        return {
            "Sucessfully reset the Winsock Catalog.\r\nYou must restart the computer in order to complete the "
            "reset.\r\n",
            0};
    }
    return {"The following command was not found: " + joined + ".\r\n", 1};
}

ProcessReply powershell(const std::string& script) {
    ToolMachine& m = machine();
    if (has(script, "Get-AppxPackage | ForEach-Object")) {
        std::string out;
        for (const std::string& p : m.packages) {
            out += "Package=" + p + "\r\n";
        }
        return {out + "qel-end\r\n", 0};
    }
    if (has(script, "Remove-AppxPackage")) {
        m.packages.erase(quotedAfter(script, "-Name"));
        return {"", 0};
    }
    if (has(script, "Add-AppxPackage")) {
        const std::string name = quotedAfter(script, "-Name");
        if (m.stagedPackages.count(name) == 0) {
            return {quotedAfter(script, "Write-Output") + "\r\n", 0};
        }
        m.packages.insert(name);
        return {"", 0};
    }
    if (has(script, "Get-WindowsOptionalFeature")) {
        return {"State=" + m.smb1State + "\r\nqel-end\r\n", 0};
    }
    if (has(script, "Disable-WindowsOptionalFeature")) {
        m.smb1State = m.smb1State.starts_with("Disabled") ? m.smb1State : "Disabled";
        return {"", 0};
    }
    if (has(script, "Enable-WindowsOptionalFeature")) {
        m.smb1State = "Enabled";
        return {"", 0};
    }
    if (has(script, "Get-NetAdapterPowerManagement")) {
        std::string out;
        for (const auto& [guid, setting] : m.adapters) {
            out += "Adapter=" + guid + "\t" + setting + "\r\n";
        }
        return {out + "qel-end\r\n", 0};
    }
    if (has(script, "Set-NetAdapterPowerManagement")) {
        const std::string setting = has(script, "TurnOffDevice Enabled") ? "Enabled" : "Disabled";
        for (auto& [guid, current] : m.adapters) {
            const bool chosen = !has(script, "$ids") || has(script, ("'" + guid + "'").c_str());
            if (chosen && current != "Unsupported") {
                current = setting;
            }
        }
        return {"", 0};
    }
    return {"The term is not recognized as the name of a cmdlet.\r\n", 1};
}

// One tool by its name and arguments; the PowerShell script is the text after -Command.
ProcessReply runTool(std::string program, const std::vector<std::string>& args) {
    program = lowered(program);
    if (program.size() > 4 && program.ends_with(".exe")) {
        program.resize(program.size() - 4);
    }
    if (program == "powercfg") {
        return powercfg(args);
    }
    if (program == "schtasks") {
        return schtasks(args);
    }
    if (program == "netsh") {
        return netsh(args);
    }
    if (program == "powershell") {
        for (size_t i = 0; i + 1 < args.size(); ++i) {
            if (args[i] == "-Command") {
                return powershell(args[i + 1]);
            }
        }
    }
    if (program == "ipconfig") {
        return {"Windows IP Configuration\r\n\r\nSuccessfully flushed the DNS Resolver Cache.\r\n", 0};
    }
    return {"'" + program + "' is not recognized as an internal or external command.\r\n", 1};
}

}  // namespace

ToolMachine defaultToolMachine() {
    ToolMachine m;
    for (const char* task : {"\\Microsoft\\Windows\\Application Experience\\Microsoft Compatibility Appraiser",
                             "\\Microsoft\\Windows\\Application Experience\\ProgramDataUpdater",
                             "\\Microsoft\\Windows\\Customer Experience Improvement Program\\Consolidator",
                             "\\Microsoft\\Windows\\Customer Experience Improvement Program\\KernelCeipTask",
                             "\\Microsoft\\Windows\\Customer Experience Improvement Program\\UsbCeip"}) {
        m.tasks[task] = "Ready";
    }
    m.adapters["{4d36e972-e325-11ce-bfc1-08002be10318}"] = "Enabled";
    for (const char* p :
         {"Microsoft.BingNews", "Microsoft.BingWeather", "Microsoft.GetHelp", "Microsoft.Getstarted",
          "Microsoft.MicrosoftSolitaireCollection", "Microsoft.Microsoft3DViewer", "Microsoft.MixedReality.Portal",
          "Microsoft.MicrosoftOfficeHub", "Microsoft.WindowsFeedbackHub", "Microsoft.SkypeApp", "Microsoft.ZuneMusic",
          "Microsoft.ZuneVideo", "Clipchamp.Clipchamp", "Microsoft.Todos", "MicrosoftCorporationII.MicrosoftFamily",
          "Microsoft.WindowsCalculator"}) {
        m.packages.insert(p);
        m.stagedPackages.insert(p);
    }
    return m;
}

ToolMachine& toolMachine() {
    return machine();
}

ProcessReply runTools(const ProcessCall& call) {
    std::lock_guard guard(lock());
    const std::string arguments = toUtf8(call.arguments);
    if (call.program == L"cmd.exe") {
        // "/s /c "LINE"": the catalog line, step by step as cmd.exe chains them.
        const std::string prefix = "/s /c \"";
        if (!arguments.starts_with(prefix) || arguments.back() != '"') {
            return {"", 1};
        }
        const std::string line = arguments.substr(prefix.size(), arguments.size() - prefix.size() - 1);
        ProcessReply last{"", 0};
        std::string output;
        for (const CommandStep& step : splitCommandSteps(line)) {
            const std::vector<std::string> words = commandWords(step.text);
            if (!words.empty() && lowered(words[0]) == "reg") {
                last = runRegShellLine(step.text);
            } else {
                last = words.empty() ? ProcessReply{"", 1}
                                     : runTool(words[0], std::vector<std::string>(words.begin() + 1, words.end()));
            }
            output += last.output;
            if (last.exitCode != 0 && step.stopsOnFailure) {
                break;
            }
        }
        return {output, last.exitCode};
    }
    std::string program = toUtf8(call.program);
    return runTool(program, commandWords(arguments));
}

void useToolShell(ToolMachine m) {
    {
        std::lock_guard guard(lock());
        machine() = std::move(m);
    }
    setProcessResponder(runTools);
}

}  // namespace fake
