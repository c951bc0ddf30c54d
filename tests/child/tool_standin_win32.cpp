// A stand-in for the system tools Wine lacks or only pretends to have (powercfg, schtasks, netsh,
// powershell), which the Windows tests copy into the prefix's system folder under each of those names. It
// acts as the tool its own file is named after (tool_behaviour.h) over a machine kept in the file
// machine.txt of the folder qel-standin in the system directory, which the test prepares and reads back; the
// machine's scheduled tasks also go into Wine's Task Scheduler (task_mirror_win32.h), where the program
// reads them:
//   machine.txt   the machine state; absent: a fresh machine
//   calls.txt     every call appended as "tool arguments", one per line, when it begins
//   TOOL-hold     while it exists, that tool waits before answering (a query that hangs); after five minutes
//                 held it gives up with exit code 97, so a test that never lets go does not hang its suite
#include <windows.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "child/task_mirror_win32.h"
#include "child/tool_behaviour.h"

namespace {

constexpr ULONGLONG kHoldLimitMilliseconds = 5 * 60 * 1000;

std::string folder() {
    char system[MAX_PATH] = {};
    GetSystemDirectoryA(system, MAX_PATH);
    return std::string(system) + "\\qel-standin\\";
}

std::string ownName() {
    char path[MAX_PATH] = {};
    GetModuleFileNameA(nullptr, path, MAX_PATH);
    std::string name = path;
    name = name.substr(name.find_last_of("\\/") + 1);
    for (char& c : name) {
        c = (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
    }
    return name.substr(0, name.rfind(".exe"));
}

std::string readFile(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

void writeOut(const std::string& text) {
    const HANDLE out = GetStdHandle(STD_OUTPUT_HANDLE);
    DWORD written = 0;
    WriteFile(out, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
}

}  // namespace

int main(int argc, char** argv) {
    const std::string tool = ownName();
    const std::vector<std::string> args(argv + 1, argv + argc);
    std::string line = tool;
    for (const std::string& a : args) {
        line += " " + a;
    }
    std::ofstream(folder() + "calls.txt", std::ios::binary | std::ios::app) << line << "\n";
    const ULONGLONG giveUp = GetTickCount64() + kHoldLimitMilliseconds;
    while (GetFileAttributesA((folder() + tool + "-hold").c_str()) != INVALID_FILE_ATTRIBUTES) {
        if (GetTickCount64() > giveUp) {
            const std::string said = tool + " stand-in: still held after five minutes, giving up\r\n";
            DWORD written = 0;
            WriteFile(GetStdHandle(STD_ERROR_HANDLE), said.data(), static_cast<DWORD>(said.size()), &written, nullptr);
            return 97;
        }
        Sleep(20);
    }
    const std::string saved = readFile(folder() + "machine.txt");
    tools::Machine machine = saved.empty() ? tools::freshMachine() : tools::load(saved);
    const tools::Machine before = machine;
    const tools::Reply reply = tools::run(machine, tool, args);
    std::ofstream(folder() + "machine.txt", std::ios::binary | std::ios::trunc) << tools::save(machine);
    // The program reads the tasks through the Task Scheduler: it holds what the machine says from the first
    // call on, and after every change of a task.
    if (saved.empty() || machine.tasks != before.tasks) {
        tools::mirrorTasks(machine.tasks, tools::freshMachine().tasks);
    }
    writeOut(reply.output);
    return reply.exitCode;
}
