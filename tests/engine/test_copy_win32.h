// Runs a copy of the running test program from another folder, with chosen files beside it, and reports
// its exit code. The copy runs one DISABLED_ test, which is how the tests check what a program started from
// a downloads folder, or from a very deep folder, actually does.
#pragma once

#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace testcopy {

inline std::wstring ownPath() {
    std::wstring path(32768, L'\0');
    path.resize(GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size())));
    return path;
}

// Creates every folder of a long path; the \\?\ form lifts the classic 260-unit limit.
inline bool createFolders(const std::wstring& folder) {
    for (size_t at = folder.find(L'\\', 3); at != std::wstring::npos; at = folder.find(L'\\', at + 1)) {
        CreateDirectoryW((L"\\\\?\\" + folder.substr(0, at)).c_str(), nullptr);
    }
    CreateDirectoryW((L"\\\\?\\" + folder).c_str(), nullptr);
    return (GetFileAttributesW((L"\\\\?\\" + folder).c_str()) & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

// Copies this program into `folder` as `name`, and every (source, name) pair beside it.
inline bool placeCopy(const std::wstring& folder, const std::wstring& name,
                      const std::vector<std::pair<std::wstring, std::wstring>>& extras = {}) {
    if (!createFolders(folder) || !CopyFileW(ownPath().c_str(), (L"\\\\?\\" + folder + L"\\" + name).c_str(), FALSE)) {
        return false;
    }
    for (const auto& [source, target] : extras) {
        if (!CopyFileW(source.c_str(), (L"\\\\?\\" + folder + L"\\" + target).c_str(), FALSE)) {
            return false;
        }
    }
    return true;
}

// Runs folder\name with one disabled test; -1 when it could not be started.
inline int runCopy(const std::wstring& folder, const std::wstring& name, const std::wstring& test) {
    const std::wstring program = folder + L"\\" + name;
    std::wstring commandLine = L"\"" + program + L"\" --gtest_also_run_disabled_tests --gtest_filter=" + test;
    STARTUPINFOW si{};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi{};
    // Started in its own folder, where a planted DLL would be found first; a folder too deep to be a current
    // directory is left out.
    const wchar_t* directory = folder.size() < MAX_PATH - 1 ? folder.c_str() : nullptr;
    // The \\?\ form lets a path past 260 units through.
    const std::wstring application = L"\\\\?\\" + program;
    if (!CreateProcessW(application.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, directory, &si,
                        &pi)) {
        ADD_FAILURE() << "CreateProcessW failed: " << GetLastError();
        return -1;
    }
    DWORD code = 1;
    if (WaitForSingleObject(pi.hProcess, 120000) != WAIT_OBJECT_0) {
        ADD_FAILURE() << "gave up after 120 s waiting for the copy to end";
        TerminateProcess(pi.hProcess, 1);
        WaitForSingleObject(pi.hProcess, 10000);
    } else {
        GetExitCodeProcess(pi.hProcess, &code);
    }
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
    return static_cast<int>(code);
}

// Wine's CreateProcessW refuses a program path past 260 units, but Wine's own loader, started from the
// host side, runs one. So the copy is started through the host shell and reports its exit code in a file
// beside `reportFolder`; -1 when it could not be started or did not finish within a minute.
inline int runCopyThroughHostShell(const std::wstring& folder, const std::wstring& name, const std::wstring& test,
                                   const std::wstring& reportFolder) {
    using UnixName = char*(__cdecl*)(const wchar_t*);
    const auto unixName = reinterpret_cast<UnixName>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "wine_get_unix_file_name")));
    if (unixName == nullptr) {
        ADD_FAILURE() << "not running under Wine";
        return -1;
    }
    auto hostPath = [&](const std::wstring& path) {
        char* converted = unixName(path.c_str());
        std::string out = converted ? converted : "";
        HeapFree(GetProcessHeap(), 0, converted);
        return std::wstring(out.begin(), out.end());
    };
    const std::wstring report = reportFolder + L"\\exit-code.txt";
    DeleteFileW(report.c_str());
    const std::wstring program = hostPath(L"\\\\?\\" + folder + L"\\" + name);
    const std::wstring reportHost = hostPath(reportFolder) + L"/exit-code.txt";
    std::wstring commandLine = L"sh -c \"wine " + program + L" --gtest_also_run_disabled_tests --gtest_filter=" + test +
                               L" >/dev/null 2>&1; echo $? > " + reportHost + L"\"";
    STARTUPINFOW si{};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi{};
    if (program.empty() ||
        !CreateProcessW(L"Z:\\bin\\sh", commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi)) {
        ADD_FAILURE() << "could not start the host shell: " << GetLastError();
        return -1;
    }
    // A host process gives no handle to wait on: poll for the report instead.
    for (int waited = 0; waited < 600; ++waited) {
        HANDLE file = CreateFileW(report.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                  OPEN_EXISTING, 0, nullptr);
        if (file != INVALID_HANDLE_VALUE) {
            char text[16] = {};
            DWORD got = 0;
            ReadFile(file, text, sizeof text - 1, &got, nullptr);
            CloseHandle(file);
            if (got > 0 && text[got - 1] == '\n') {
                return atoi(text);
            }
        }
        Sleep(100);
    }
    ADD_FAILURE() << "the copy did not finish";
    return -1;
}

// Removes a folder tree made by placeCopy.
inline void removeTree(const std::wstring& folder) {
    WIN32_FIND_DATAW found{};
    HANDLE search = FindFirstFileW((L"\\\\?\\" + folder + L"\\*").c_str(), &found);
    if (search != INVALID_HANDLE_VALUE) {
        do {
            const std::wstring name = found.cFileName;
            if (name == L"." || name == L"..") {
                continue;
            }
            const std::wstring path = folder + L"\\" + name;
            if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
                removeTree(path);
            } else {
                DeleteFileW((L"\\\\?\\" + path).c_str());
            }
        } while (FindNextFileW(search, &found));
        FindClose(search);
    }
    RemoveDirectoryW((L"\\\\?\\" + folder).c_str());
}

// A fresh folder under the temporary directory.
inline std::wstring scratchFolder(const wchar_t* stem) {
    wchar_t temp[MAX_PATH] = {};
    GetTempPathW(MAX_PATH, temp);
    std::wstring folder = std::wstring(temp) + stem + std::to_wstring(GetCurrentProcessId());
    removeTree(folder);
    return folder;
}

}  // namespace testcopy
