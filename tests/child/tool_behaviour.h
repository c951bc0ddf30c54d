// The system tools the command and Store-app records use, as small simulations over a machine state: powercfg,
// schtasks, netsh and the PowerShell cmdlets the catalog lines and the read-backs run, answering with the
// English output Windows prints. Portable and header-only: the native build's stand-in runner
// (tests/fakes/fake_tools.cpp) keeps the machine in memory, and the stand-in program the Windows tests put in
// the prefix's system folder (tool_standin_win32.cpp) keeps it in a file.
#pragma once

#include <algorithm>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace tools {

struct Machine {
    std::string activeScheme = "381b4222-f694-41f0-9685-ff5bb260df2e";  // Balanced
    // path -> "Ready", "Disabled", ...; "Denied": the task is there, and reading it is refused.
    std::map<std::string, std::string> tasks;
    std::string autoTuningLevel = "normal";
    std::string ecnCapability = "disabled";
    std::string smb1State = "Disabled";           // a feature state's name: Enabled, Disabled or Absent
    std::map<std::string, std::string> adapters;  // interface GUID -> "Enabled", "Disabled", "Unsupported"
    std::set<std::string> packages;               // the current user's Store packages
    std::set<std::string> stagedPackages;         // copies Windows keeps, which a revert re-registers
    // Tools that answer every change with success and change nothing, as a tool whose change a policy or the
    // edition overrides.
    std::set<std::string> ignoring;
    bool operator==(const Machine&) const = default;
};

struct Reply {
    std::string output;
    int exitCode = 0;
};

// A fresh machine: Balanced, the five telemetry tasks ready, normal auto-tuning, ECN off, SMB1 off, one
// adapter Windows may power down, and the fifteen Store packages installed and staged.
inline Machine freshMachine() {
    Machine m;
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

namespace detail {

inline bool has(const std::string& text, const char* part) {
    return text.find(part) != std::string::npos;
}

inline std::string lowered(std::string text) {
    for (char& c : text) {
        c = (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
    }
    return text;
}

// The text between the first pair of single quotes after `after`.
inline std::string quotedAfter(const std::string& text, const char* after) {
    const size_t at = text.find(after);
    const size_t open = at == std::string::npos ? std::string::npos : text.find('\'', at);
    const size_t close = open == std::string::npos ? std::string::npos : text.find('\'', open + 1);
    return close == std::string::npos ? std::string() : text.substr(open + 1, close - open - 1);
}

inline Reply powercfg(Machine& m, const std::vector<std::string>& args) {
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

inline Reply schtasks(Machine& m, const std::vector<std::string>& args) {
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
    if (it->second == "Denied") {
        return {"ERROR: Access is denied.\r\n", 1};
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

inline Reply netsh(Machine& m, const std::vector<std::string>& args) {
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

// An enum's name as PowerShell prints it, from the word netsh takes: "highlyrestricted" is HighlyRestricted.
inline std::string enumName(const std::string& word) {
    if (word == "highlyrestricted") {
        return "HighlyRestricted";
    }
    std::string name = word;
    if (!name.empty() && name[0] >= 'a' && name[0] <= 'z') {
        name[0] = static_cast<char>(name[0] - 'a' + 'A');
    }
    return name;
}

// The lines one part of the read-back script prints for its tag.
inline std::string readBackPart(const Machine& m, const std::string& tag, const std::string& script) {
    std::string out;
    if (tag == "Scheme") {
        out += "Scheme=Microsoft:PowerPlan\\{" + m.activeScheme + "}\r\n";
    } else if (tag == "Tcp") {
        // The templates of a Windows 11: Automatic carries no values of its own.
        out += "Tcp=Automatic\t\t\r\n";
        for (const char* name : {"InternetCustom", "DatacenterCustom", "Compat", "Datacenter", "Internet"}) {
            out += std::string("Tcp=") + name + "\t" + enumName(m.autoTuningLevel) + "\t" + enumName(m.ecnCapability) +
                   "\r\n";
        }
    } else if (tag == "Feature" && has(script, "SMB1Protocol")) {
        const char* state = m.smb1State == "Enabled" ? "1" : m.smb1State == "Disabled" ? "2" : "3";
        out += std::string("Feature=SMB1Protocol\t") + state + "\r\n";
    } else if (tag == "Adapter") {
        for (const auto& [guid, setting] : m.adapters) {
            out += "Adapter=" + guid + "\t" + setting + "\r\n";
        }
    } else if (tag == "Package") {
        for (const std::string& p : m.packages) {
            out += "Package=" + p + "\r\n";
        }
    }
    return out + "qel-ok=" + tag + "\r\n";
}

// The read-back script: each of its parts, in the order the script holds them, then its end line.
inline Reply readBackScript(const Machine& m, const std::string& script) {
    std::vector<std::pair<size_t, std::string>> parts;
    for (const char* tag : {"Scheme", "Tcp", "Feature", "Adapter", "Package"}) {
        const size_t at = script.find(std::string("'qel-ok=") + tag + "'");
        if (at != std::string::npos) {
            parts.emplace_back(at, tag);
        }
    }
    std::sort(parts.begin(), parts.end());
    std::string out;
    for (const auto& part : parts) {
        out += readBackPart(m, part.second, script);
    }
    return {out + "qel-end\r\n", 0};
}

inline Reply powershell(Machine& m, const std::string& script) {
    if (has(script, "'qel-end'")) {
        return readBackScript(m, script);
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
    if (has(script, "Disable-WindowsOptionalFeature")) {
        m.smb1State = m.smb1State == "Enabled" ? "Disabled" : m.smb1State;
        return {"", 0};
    }
    if (has(script, "Enable-WindowsOptionalFeature")) {
        m.smb1State = "Enabled";
        return {"", 0};
    }
    if (has(script, "Set-NetAdapterPowerManagement")) {
        // The cmdlet has no such parameter, as on Windows: a line that passes one fails whole.
        if (has(script, "-AllowComputerToTurnOffDevice")) {
            return {"Set-NetAdapterPowerManagement : A parameter cannot be found that matches parameter name "
                    "'AllowComputerToTurnOffDevice'.\r\n",
                    1};
        }
        const std::string setting = has(script, "AllowComputerToTurnOffDevice = 'Enabled'") ? "Enabled" : "Disabled";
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

}  // namespace detail

inline Reply runTool(Machine& m, const std::string& program, const std::vector<std::string>& args);

// One tool by its name (with or without ".exe") and its arguments; a PowerShell script is the argument after
// -Command. A tool the machine is ignoring answers as it would and leaves the machine as it was.
inline Reply run(Machine& m, std::string program, const std::vector<std::string>& args) {
    program = detail::lowered(program);
    if (program.size() > 4 && program.ends_with(".exe")) {
        program.resize(program.size() - 4);
    }
    if (m.ignoring.count(program) != 0) {
        Machine unchanged = m;
        const Reply reply = runTool(unchanged, program, args);
        return reply;
    }
    return runTool(m, program, args);
}

inline Reply runTool(Machine& m, const std::string& program, const std::vector<std::string>& args) {
    using namespace detail;
    if (program == "powercfg") {
        return powercfg(m, args);
    }
    if (program == "schtasks") {
        return schtasks(m, args);
    }
    if (program == "netsh") {
        return netsh(m, args);
    }
    if (program == "powershell") {
        for (size_t i = 0; i + 1 < args.size(); ++i) {
            if (args[i] == "-Command") {
                return powershell(m, args[i + 1]);
            }
        }
    }
    if (program == "ipconfig") {
        return {"Windows IP Configuration\r\n\r\nSuccessfully flushed the DNS Resolver Cache.\r\n", 0};
    }
    return {"'" + program + "' is not recognized as an internal or external command.\r\n", 1};
}

// The machine as lines of TAB-separated fields, for a stand-in that keeps it in a file.
inline std::string save(const Machine& m) {
    std::string text = "scheme\t" + m.activeScheme + "\nautotuning\t" + m.autoTuningLevel + "\necn\t" +
                       m.ecnCapability + "\nsmb1\t" + m.smb1State + "\n";
    for (const std::string& tool : m.ignoring) {
        text += "ignore\t" + tool + "\n";
    }
    for (const auto& [task, status] : m.tasks) {
        text += "task\t" + task + "\t" + status + "\n";
    }
    for (const auto& [guid, setting] : m.adapters) {
        text += "adapter\t" + guid + "\t" + setting + "\n";
    }
    for (const std::string& p : m.packages) {
        text += "package\t" + p + "\n";
    }
    for (const std::string& p : m.stagedPackages) {
        text += "staged\t" + p + "\n";
    }
    return text;
}

inline Machine load(std::string_view text) {
    Machine m;
    m.tasks.clear();
    m.adapters.clear();
    std::istringstream lines{std::string(text)};
    std::string line;
    while (std::getline(lines, line)) {
        std::vector<std::string> f;
        std::istringstream fields(line);
        for (std::string field; std::getline(fields, field, '\t');) {
            f.push_back(field);
        }
        if (f.size() == 2 && f[0] == "scheme") {
            m.activeScheme = f[1];
        } else if (f.size() == 2 && f[0] == "autotuning") {
            m.autoTuningLevel = f[1];
        } else if (f.size() == 2 && f[0] == "ecn") {
            m.ecnCapability = f[1];
        } else if (f.size() == 2 && f[0] == "smb1") {
            m.smb1State = f[1];
        } else if (f.size() == 3 && f[0] == "task") {
            m.tasks[f[1]] = f[2];
        } else if (f.size() == 3 && f[0] == "adapter") {
            m.adapters[f[1]] = f[2];
        } else if (f.size() == 2 && f[0] == "package") {
            m.packages.insert(f[1]);
        } else if (f.size() == 2 && f[0] == "staged") {
            m.stagedPackages.insert(f[1]);
        } else if (f.size() == 2 && f[0] == "ignore") {
            m.ignoring.insert(f[1]);
        }
    }
    return m;
}

}  // namespace tools
