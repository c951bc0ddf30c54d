// Interprets the catalog's reg command lines on the in-memory registry (see fake_shell.h).
#include "fakes/fake_shell.h"
#include "base/wide_text.h"

#include <vector>

#include "catalog/command_steps.h"
#include "engine/system_access.h"
#include "fakes/fake_system.h"

namespace fake {
namespace {

// Splits a reg key into its hive and the path below it, accepting both short and long root names.
// For example, "HKCU\Software\X" gives HKCU and "Software\X"; any other root fails.
bool splitKey(const std::string& full, RegistryHive& hive, std::string& key) {
    const size_t slash = full.find('\\');
    const std::string root = full.substr(0, slash);
    if (root == "HKLM" || root == "HKEY_LOCAL_MACHINE") {
        hive = RegistryHive::HKLM;
    } else if (root == "HKCU" || root == "HKEY_CURRENT_USER") {
        hive = RegistryHive::HKCU;
    } else {
        return false;
    }
    // A bare root such as "HKLM" names the top of the hive, with an empty key.
    key = slash == std::string::npos ? std::string() : full.substr(slash + 1);
    return true;
}

// Expands %NAME% the way cmd.exe would, for the one variable the catalog uses.
std::string expanded(std::string text) {
    const std::string variable = "%LocalAppData%";
    // Each search restarts from the front; the loop still ends because the replacement text holds
    // no variable.
    for (size_t at = text.find(variable); at != std::string::npos; at = text.find(variable)) {
        text.replace(at, variable.size(), "C:\\Users\\tester\\AppData\\Local");
    }
    return text;
}

ProcessReply runStep(const std::string& text) {
    const std::vector<std::string> w = commandWords(expanded(text));
    const ProcessReply bad{"ERROR: Invalid syntax.\r\n", 1, false};
    // A step needs a verb and a key after "reg". Anything shorter, including an empty step, reads
    // as an unknown command.
    if (w.size() < 3 || w[0] != "reg") {
        return {"'" + (w.empty() ? std::string() : w[0]) + "' is not recognized as a command.\r\n", 1, false};
    }
    RegistryHive hive{};
    std::string key;
    if (!splitKey(w[2], hive, key)) {
        return bad;
    }
    std::string name, type, data;
    // Flags may come in any order. /f and unknown words are skipped, and a flag at the end with no
    // value leaves its field empty.
    for (size_t i = 3; i < w.size(); ++i) {
        if (w[i] == "/v" && i + 1 < w.size()) {
            name = w[++i];
        } else if (w[i] == "/t" && i + 1 < w.size()) {
            type = w[++i];
        } else if (w[i] == "/d" && i + 1 < w.size()) {
            data = w[++i];
        }
    }
    const ProcessReply denied{"ERROR: Access is denied.\r\n", 1, false};
    const ProcessReply done{"The operation completed successfully.\r\n", 0, false};
    if (w[1] == "delete") {
        uint32_t d = 0;
        std::wstring s;
        const std::wstring wkey = toWide(key), wname = toWide(name);
        // The value counts as present only if it reads as a DWORD or as a string; otherwise reg's
        // not-found error is given.
        if (!regReadDword(hive, wkey, wname, d) && !regReadString(hive, wkey, wname, s)) {
            return {"ERROR: The system was unable to find the specified registry key or value.\r\n", 1, false};
        }
        return regDeleteValue(hive, wkey, wname) ? done : denied;
    }
    if (w[1] != "add") {
        return bad;
    }
    bool ok = false;
    // Only REG_DWORD and REG_SZ are written. A missing or other /t is a syntax error, and a write
    // the registry refuses reads as access denied.
    if (type == "REG_DWORD") {
        ok = regWriteDword(hive, toWide(key), toWide(name), parseDwordData(data));
    } else if (type == "REG_SZ") {
        ok = regWriteString(hive, toWide(key), toWide(name), toWide(data));
    } else {
        return bad;
    }
    return ok ? done : denied;
}

}  // namespace

ProcessReply runRegShellLine(const std::string& line) {
    // Starts at exit 0, so an empty line succeeds with no output. The final exit code is that of
    // the last step run.
    ProcessReply last{"", 0, false};
    std::string output;
    for (const CommandStep& step : splitCommandSteps(line)) {
        last = runStep(step.text);
        output += last.output;
        // A failing "&&" step ends the line, while after an "&" step the next one runs regardless.
        if (last.exitCode != 0 && step.stopsOnFailure) {
            break;
        }
    }
    return {output, last.exitCode, false};
}

ProcessReply runRegShell(const ProcessCall& call) {
    // The shell layer hands cmd.exe: /d /s /c "LINE"
    const std::string arguments = toUtf8(call.arguments);
    const std::string prefix = "/d /s /c \"";
    // The arguments must begin with the prefix and end with a closing quote of their own. "/d /s
    // /c """ passes with an empty line, while the bare prefix fails the length check.
    if (arguments.rfind(prefix, 0) != 0 || arguments.size() < prefix.size() + 1 || arguments.back() != '"') {
        return ProcessReply{"", 1, false};
    }
    // Strips the prefix and the final quote, leaving the catalog line.
    return runRegShellLine(arguments.substr(prefix.size(), arguments.size() - prefix.size() - 1));
}

void useRegShell() {
    setProcessResponder(runRegShell);
}

}  // namespace fake
