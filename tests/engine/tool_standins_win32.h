// Puts the stand-in tool program (tests/child/tool_standin_win32.cpp) into the prefix's system folder as
// powercfg.exe, schtasks.exe, netsh.exe and WindowsPowerShell\v1.0\powershell.exe for the life of one test,
// where the program's own lookups and cmd.exe's PATH find them, and the machine's scheduled tasks into Wine's
// Task Scheduler, where the program reads them; and puts everything back afterwards. Wine
// runs its own builtin for a program it has one of, whatever file lies in the folder, unless the prefix's
// DllOverrides say "native": the stand-ins set that for their names too, and take it away again.
#pragma once

#include <windows.h>

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "base/wide_text.h"
#include "child/task_mirror_win32.h"
#include "child/tool_behaviour.h"
#include "child/wine_path.h"

class ToolStandIns {
public:
    ToolStandIns() {
        const std::wstring source = toWide(winePathFromEnvironment("QEL_TOOL_STANDIN"));
        EXPECT_FALSE(source.empty()) << "QEL_TOOL_STANDIN is set by CTest";
        CreateDirectoryW(stateFolder().c_str(), nullptr);
        DeleteFileW((stateFolder() + L"\\machine.txt").c_str());
        DeleteFileW((stateFolder() + L"\\calls.txt").c_str());
        for (const wchar_t* name : kNames) {
            const std::wstring target = systemFolder() + L"\\" + name;
            MoveFileExW(target.c_str(), (target + L".qel-original").c_str(), MOVEFILE_REPLACE_EXISTING);
            EXPECT_TRUE(CopyFileW(source.c_str(), target.c_str(), FALSE)) << toUtf8(target);
            const std::wstring base = std::wstring(name).substr(std::wstring(name).find_last_of(L'\\') + 1);
            setOverride(base, true);
        }
        tools::mirrorTasks(tools::freshMachine().tasks, tools::freshMachine().tasks);
    }
    ~ToolStandIns() {
        // A test that stopped half-way may have left a tool held: it answers now.
        for (const wchar_t* tool : {L"powercfg", L"schtasks", L"netsh", L"powershell"}) {
            hold(tool, false);
        }
        for (const wchar_t* name : kNames) {
            const std::wstring target = systemFolder() + L"\\" + name;
            DeleteFileW(target.c_str());
            MoveFileExW((target + L".qel-original").c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING);
            setOverride(std::wstring(name).substr(std::wstring(name).find_last_of(L'\\') + 1), false);
        }
        tools::mirrorTasks({}, tools::freshMachine().tasks);
        for (const wchar_t* file : {L"\\machine.txt", L"\\calls.txt"}) {
            DeleteFileW((stateFolder() + file).c_str());
        }
        RemoveDirectoryW(stateFolder().c_str());
    }
    ToolStandIns(const ToolStandIns&) = delete;
    ToolStandIns& operator=(const ToolStandIns&) = delete;

    void setMachine(const tools::Machine& machine) const {
        std::ofstream(toUtf8(stateFolder() + L"\\machine.txt"), std::ios::binary | std::ios::trunc)
            << tools::save(machine);
        EXPECT_TRUE(tools::mirrorTasks(machine.tasks, tools::freshMachine().tasks)) << "Wine's Task Scheduler";
    }
    tools::Machine machine() const {
        const std::string text = read(L"\\machine.txt");
        return text.empty() ? tools::freshMachine() : tools::load(text);
    }
    // While held, the tool waits before it answers: a query that hangs.
    void hold(const wchar_t* tool, bool held) const {
        const std::wstring path = stateFolder() + L"\\" + tool + L"-hold";
        if (held) {
            std::ofstream(toUtf8(path)) << "held";
        } else {
            DeleteFileW(path.c_str());
        }
    }
    std::string calls() const { return read(L"\\calls.txt"); }

private:
    static constexpr const wchar_t* kNames[] = {L"powercfg.exe", L"schtasks.exe", L"netsh.exe",
                                                L"WindowsPowerShell\\v1.0\\powershell.exe"};

    static std::wstring systemFolder() {
        wchar_t path[MAX_PATH] = {};
        GetSystemDirectoryW(path, MAX_PATH);
        return path;
    }
    static std::wstring stateFolder() { return systemFolder() + L"\\qel-standin"; }
    static std::string read(const wchar_t* name) {
        std::ifstream file(toUtf8(stateFolder() + name), std::ios::binary);
        std::ostringstream text;
        text << file.rdbuf();
        return text.str();
    }
    static void setOverride(const std::wstring& program, bool native) {
        HKEY key = nullptr;
        if (RegCreateKeyExW(HKEY_CURRENT_USER, L"Software\\Wine\\DllOverrides", 0, nullptr, 0, KEY_SET_VALUE, nullptr,
                            &key, nullptr) != ERROR_SUCCESS) {
            return;
        }
        if (native) {
            const wchar_t value[] = L"native";
            RegSetValueExW(key, program.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(value), sizeof value);
        } else {
            RegDeleteValueW(key, program.c_str());
        }
        RegCloseKey(key);
    }
};
