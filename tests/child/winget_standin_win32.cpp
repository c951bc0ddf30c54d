// A stand-in for winget that the installer's tests and the end-to-end run put on PATH: Wine has no winget.
// It keeps a small package database in the folder named by QEL_WINGET_STATE, which the test prepares:
//   list.txt            printed as it stands by "list"; a successful install adds a row for its id. "list -e
//                       --id ID" exits with 0 when the id stands in it as a word (in any case), else with
//                       winget's "no installed package" code
//   exact.txt           when present, what "list -e --id" looks in instead of list.txt (a package that the
//                       table shows only under a cut id)
//   install-output.txt  printed by "install", byte for byte (absent: nothing is printed)
//   install-exit.txt    the exit code of "install" (absent: 0)
//   list-hold           while it exists, "list" waits before printing (a scan still running)
//   install-hold        while it exists, "install" waits (an install still running, or one that hangs)
//                       after five minutes held, either gives up with exit code 97, so a test that never lets
//                       go does not hang its suite
//   calls.txt           every command line is appended to it, one per line, when the call begins
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

namespace {

constexpr DWORD kHoldPollMilliseconds = 20;
constexpr ULONGLONG kHoldLimitMilliseconds = 5 * 60 * 1000;
// What winget exits with when "list -e --id" finds nothing: 0x8A150014.
constexpr int kNoInstalledPackage = static_cast<int>(0x8A150014u);

std::string lowerCase(std::string text) {
    for (char& c : text) {
        c = (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
    }
    return text;
}

std::string stateFolder() {
    const char* folder = std::getenv("QEL_WINGET_STATE");
    return folder != nullptr ? folder : "";
}

std::string pathOf(const std::string& name) {
    return stateFolder() + "\\" + name;
}

bool exists(const std::string& name) {
    return GetFileAttributesA(pathOf(name).c_str()) != INVALID_FILE_ATTRIBUTES;
}

std::string readFile(const std::string& name) {
    std::ifstream file(pathOf(name), std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

void appendFile(const std::string& name, const std::string& text) {
    std::ofstream file(pathOf(name), std::ios::binary | std::ios::app);
    file << text;
}

void writeOut(const std::string& text) {
    const HANDLE out = GetStdHandle(STD_OUTPUT_HANDLE);
    size_t done = 0;
    while (done < text.size()) {
        DWORD written = 0;
        if (!WriteFile(out, text.data() + done, static_cast<DWORD>(text.size() - done), &written, nullptr)) {
            ExitProcess(90);
        }
        done += written;
    }
}

void waitWhileHeld(const std::string& hold) {
    const ULONGLONG giveUp = GetTickCount64() + kHoldLimitMilliseconds;
    while (exists(hold)) {
        if (GetTickCount64() > giveUp) {
            const std::string said = "winget stand-in: still held by " + hold + " after five minutes, giving up\r\n";
            DWORD written = 0;
            WriteFile(GetStdHandle(STD_ERROR_HANDLE), said.data(), static_cast<DWORD>(said.size()), &written, nullptr);
            ExitProcess(97);
        }
        Sleep(kHoldPollMilliseconds);
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (stateFolder().empty()) {
        writeOut("winget stand-in: QEL_WINGET_STATE is not set\r\n");
        return 2;
    }
    std::string commandLine;
    std::string id;
    for (int i = 1; i < argc; ++i) {
        commandLine += (i > 1 ? " " : "") + std::string(argv[i]);
        if (std::string(argv[i]) == "--id" && i + 1 < argc) {
            id = argv[i + 1];
        }
    }
    appendFile("calls.txt", commandLine + "\n");
    const std::string verb = argc > 1 ? argv[1] : "";

    if (verb == "list" && !id.empty()) {
        std::string list = lowerCase(readFile(exists("exact.txt") ? "exact.txt" : "list.txt"));
        const std::string wanted = lowerCase(id);
        for (char& c : list) {
            c = (c == '\r' || c == '\n' || c == '\t') ? ' ' : c;
        }
        if ((" " + list + " ").find(" " + wanted + " ") != std::string::npos) {
            writeOut("Name   Id   Version\r\n" + id + "   " + id + "   1.0.0\r\n");
            return 0;
        }
        writeOut("No installed package found matching input criteria.\r\n");
        return kNoInstalledPackage;
    }
    if (verb == "list") {
        waitWhileHeld("list-hold");
        writeOut(readFile("list.txt"));
        return 0;
    }
    if (verb == "install") {
        waitWhileHeld("install-hold");
        writeOut(readFile("install-output.txt"));
        const std::string exitText = readFile("install-exit.txt");
        const int exitCode = exitText.empty() ? 0 : std::atoi(exitText.c_str());
        if (exitCode == 0 && !id.empty()) {
            appendFile("list.txt", "Installed by the stand-in   " + id + "   1.0.0   winget\r\n");
        }
        return exitCode;
    }
    writeOut("winget stand-in: unknown command\r\n");
    return 3;
}
