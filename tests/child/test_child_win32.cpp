// A console program the runner tests start as a child. Its arguments are steps, run left to right:
//   out TEXT       write TEXT to standard output; \r \n \t \s (blank) and \\ are escapes
//   err TEXT       the same on standard error
//   pattern N      write the first N bytes of the counting text "0\n1\n2\n..." in pieces of 1000 bytes
//   sleep MS       sleep
//   spawn MS       start a copy of this program that inherits the standard handles and sleeps MS (a
//                  grandchild), then write "child=PID grandchild=PID\n"
//   gone PID MS    exit 0 if process PID has ended within MS, else exit 1
//   kill PID       end process PID
//   exit N         exit with code N (the default is 0)
//   touch PATH     create an empty file (a sign for the test that the steps before it are done)
//   parentline     write the command line this program's parent was started with, and a line end
//   mutex NAME     create (or open) the named mutex and own it, until this program ends
//   event NAME     create the named event and hold it
//   lockedmutex NAME  create the named mutex with a DACL that lets nobody open it, and own it
//   foreignmutex NAME create (or open) the named mutex owned by the Users group, open to everyone, and do not
//                  take it: a name any account could have made first
//   claimmutex     hold the one-window claim of this user ("Local\QelRuzideruz.Window.<SID>") as a start of
//                  the program without rights makes it: owned by the user, for the user and SYSTEM
//   window CLASS TITLE  show a window of that class and title, answered by a thread of its own, until the end
// The objects are held by a squatter of the batch lock and of the one-window claim in the tests.
#include <windows.h>
// After windows.h, which they need.
#include <sddl.h>
#include <winternl.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

void writeAll(HANDLE handle, const std::string& text) {
    size_t done = 0;
    while (done < text.size()) {
        DWORD written = 0;
        if (!WriteFile(handle, text.data() + done, static_cast<DWORD>(text.size() - done), &written, nullptr)) {
            ExitProcess(90);
        }
        done += written;
    }
}

std::string unescape(const char* text) {
    std::string out;
    for (const char* p = text; *p != '\0'; ++p) {
        if (*p != '\\' || p[1] == '\0') {
            out.push_back(*p);
            continue;
        }
        ++p;
        switch (*p) {
            case 'r':
                out.push_back('\r');
                break;
            case 'n':
                out.push_back('\n');
                break;
            case 't':
                out.push_back('\t');
                break;
            case 's':
                out.push_back(' ');
                break;
            default:
                out.push_back(*p);
                break;
        }
    }
    return out;
}

std::string countingText(size_t length) {
    std::string text;
    for (size_t k = 0; text.size() < length; ++k) {
        text += std::to_string(k);
        text += '\n';
    }
    text.resize(length);
    return text;
}

DWORD spawnSleeper(const char* milliseconds) {
    wchar_t self[MAX_PATH];
    GetModuleFileNameW(nullptr, self, MAX_PATH);
    std::wstring commandLine = L"\"" + std::wstring(self) + L"\" sleep ";
    for (const char* p = milliseconds; *p != '\0'; ++p) {
        commandLine.push_back(static_cast<wchar_t>(*p));
    }
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    startup.hStdOutput = GetStdHandle(STD_OUTPUT_HANDLE);
    startup.hStdError = GetStdHandle(STD_ERROR_HANDLE);
    PROCESS_INFORMATION info{};
    if (!CreateProcessW(self, commandLine.data(), nullptr, nullptr, TRUE, CREATE_NO_WINDOW, nullptr, nullptr, &startup,
                        &info)) {
        ExitProcess(91);
    }
    CloseHandle(info.hThread);
    CloseHandle(info.hProcess);
    return info.dwProcessId;
}

// The parent's command line, read from its process parameters (Wine has no query for it).
std::string parentCommandLine() {
    using QueryFn = NTSTATUS(NTAPI*)(HANDLE, ULONG, PVOID, ULONG, PULONG);
    const auto query = reinterpret_cast<QueryFn>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "NtQueryInformationProcess")));
    PROCESS_BASIC_INFORMATION own{};
    ULONG length = 0;
    if (query == nullptr || query(GetCurrentProcess(), ProcessBasicInformation, &own, sizeof own, &length) != 0) {
        ExitProcess(93);
    }
    const HANDLE parent = OpenProcess(PROCESS_QUERY_INFORMATION | PROCESS_VM_READ, FALSE,
                                      static_cast<DWORD>(own.InheritedFromUniqueProcessId));
    PROCESS_BASIC_INFORMATION basic{};
    PEB peb{};
    RTL_USER_PROCESS_PARAMETERS parameters{};
    SIZE_T got = 0;
    if (parent == nullptr || query(parent, ProcessBasicInformation, &basic, sizeof basic, &length) != 0 ||
        !ReadProcessMemory(parent, basic.PebBaseAddress, &peb, sizeof peb, &got) ||
        !ReadProcessMemory(parent, peb.ProcessParameters, &parameters, sizeof parameters, &got)) {
        ExitProcess(93);
    }
    std::vector<wchar_t> line(parameters.CommandLine.Length / sizeof(wchar_t));
    ReadProcessMemory(parent, parameters.CommandLine.Buffer, line.data(), parameters.CommandLine.Length, &got);
    CloseHandle(parent);
    std::string text;
    for (const wchar_t c : line) {
        text.push_back(c < 0x80 ? static_cast<char>(c) : '?');
    }
    return text;
}

std::wstring wide(const char* text) {
    std::wstring out;
    for (const char* p = text; *p != '\0'; ++p) {
        out.push_back(static_cast<wchar_t>(static_cast<unsigned char>(*p)));
    }
    return out;
}

// Holds a named object of the kind asked for; the handle stays open until the program ends.
void hold(const std::string& kind, const char* name) {
    HANDLE object = nullptr;
    if (kind == "mutex") {
        object = CreateMutexW(nullptr, TRUE, wide(name).c_str());
    } else if (kind == "event") {
        object = CreateEventW(nullptr, TRUE, FALSE, wide(name).c_str());
    } else if (kind == "foreignmutex") {
        PSECURITY_DESCRIPTOR descriptor = nullptr;
        if (ConvertStringSecurityDescriptorToSecurityDescriptorW(L"O:BUD:(A;;GA;;;WD)", SDDL_REVISION_1, &descriptor,
                                                                 nullptr)) {
            SECURITY_ATTRIBUTES security{sizeof security, descriptor, FALSE};
            object = CreateMutexW(&security, FALSE, wide(name).c_str());
            LocalFree(descriptor);
        }
    } else {
        // An empty DACL grants nothing to anyone.
        SECURITY_DESCRIPTOR descriptor;
        InitializeSecurityDescriptor(&descriptor, SECURITY_DESCRIPTOR_REVISION);
        ACL acl;
        InitializeAcl(&acl, sizeof acl, ACL_REVISION);
        SetSecurityDescriptorDacl(&descriptor, TRUE, &acl, FALSE);
        SECURITY_ATTRIBUTES security{sizeof security, &descriptor, FALSE};
        object = CreateMutexW(&security, TRUE, wide(name).c_str());
    }
    // A name that both of the lock's names lead to (one namespace for every session, as under Wine) is
    // already held when the second open is refused.
    if (object == nullptr && !(kind == "lockedmutex" && GetLastError() == ERROR_ACCESS_DENIED)) {
        ExitProcess(94);
    }
}

// The process's user as a SID string; exits when the token cannot be read.
std::wstring userSid() {
    HANDLE token = nullptr;
    BYTE buffer[sizeof(TOKEN_USER) + SECURITY_MAX_SID_SIZE] = {};
    DWORD size = 0;
    LPWSTR text = nullptr;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token) ||
        !GetTokenInformation(token, TokenUser, buffer, sizeof buffer, &size) ||
        !ConvertSidToStringSidW(reinterpret_cast<TOKEN_USER*>(buffer)->User.Sid, &text)) {
        ExitProcess(96);
    }
    CloseHandle(token);
    std::wstring sid(text);
    LocalFree(text);
    return sid;
}

void holdClaim() {
    const std::wstring sid = userSid();
    const std::wstring text = L"O:" + sid + L"D:P(A;;GA;;;" + sid + L")(A;;GA;;;SY)";
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    if (!ConvertStringSecurityDescriptorToSecurityDescriptorW(text.c_str(), SDDL_REVISION_1, &descriptor, nullptr)) {
        ExitProcess(96);
    }
    SECURITY_ATTRIBUTES security{sizeof security, descriptor, FALSE};
    if (CreateMutexW(&security, TRUE, (L"Local\\QelRuzideruz.Window." + sid).c_str()) == nullptr) {
        ExitProcess(96);
    }
}

// A look-alike of the program's window, on a thread that answers its messages; returns once it is shown.
void showWindow(const char* className, const char* title) {
    struct Request {
        std::wstring className;
        std::wstring title;
        HANDLE shown;
    };
    auto* request = new Request{wide(className), wide(title), CreateEventW(nullptr, TRUE, FALSE, nullptr)};
    const HANDLE shown = request->shown;
    CreateThread(
        nullptr, 0,
        [](void* parameter) -> DWORD {
            auto* r = static_cast<Request*>(parameter);
            WNDCLASSEXW windowClass{};
            windowClass.cbSize = sizeof windowClass;
            windowClass.lpfnWndProc = DefWindowProcW;
            windowClass.hInstance = GetModuleHandleW(nullptr);
            windowClass.lpszClassName = r->className.c_str();
            RegisterClassExW(&windowClass);
            const HWND window = CreateWindowExW(0, r->className.c_str(), r->title.c_str(), WS_OVERLAPPEDWINDOW, 20, 20,
                                                400, 300, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
            if (window == nullptr) {
                ExitProcess(97);
            }
            ShowWindow(window, SW_SHOW);
            SetEvent(r->shown);
            MSG message;
            while (GetMessageW(&message, nullptr, 0, 0) > 0) {
                TranslateMessage(&message);
                DispatchMessageW(&message);
            }
            return 0;
        },
        request, 0, nullptr);
    WaitForSingleObject(shown, 30000);
}

}  // namespace

int main(int argc, char** argv) {
    const HANDLE out = GetStdHandle(STD_OUTPUT_HANDLE);
    const HANDLE err = GetStdHandle(STD_ERROR_HANDLE);
    for (int i = 1; i < argc; ++i) {
        const std::string step = argv[i];
        const char* value = i + 1 < argc ? argv[i + 1] : "";
        if (step == "out" || step == "err") {
            writeAll(step == "out" ? out : err, unescape(value));
            ++i;
        } else if (step == "pattern") {
            const std::string text = countingText(strtoul(value, nullptr, 10));
            for (size_t at = 0; at < text.size(); at += 1000) {
                writeAll(out, text.substr(at, 1000));
            }
            ++i;
        } else if (step == "sleep") {
            Sleep(strtoul(value, nullptr, 10));
            ++i;
        } else if (step == "spawn") {
            const DWORD grandchild = spawnSleeper(value);
            writeAll(out, "child=" + std::to_string(GetCurrentProcessId()) +
                              " grandchild=" + std::to_string(grandchild) + "\n");
            ++i;
        } else if (step == "gone") {
            const DWORD pid = strtoul(value, nullptr, 10);
            const DWORD wait = i + 2 < argc ? strtoul(argv[i + 2], nullptr, 10) : 0;
            const HANDLE process = OpenProcess(SYNCHRONIZE, FALSE, pid);
            if (process == nullptr) {
                return 0;
            }
            const bool ended = WaitForSingleObject(process, wait) == WAIT_OBJECT_0;
            CloseHandle(process);
            return ended ? 0 : 1;
        } else if (step == "kill") {
            const HANDLE process = OpenProcess(PROCESS_TERMINATE, FALSE, strtoul(value, nullptr, 10));
            if (process != nullptr) {
                TerminateProcess(process, 1);
                CloseHandle(process);
            }
            ++i;
        } else if (step == "touch") {
            const HANDLE file =
                CreateFileA(value, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
            if (file == INVALID_HANDLE_VALUE) {
                return 95;
            }
            CloseHandle(file);
            ++i;
        } else if (step == "parentline") {
            writeAll(out, parentCommandLine() + "\n");
        } else if (step == "mutex" || step == "event" || step == "lockedmutex" || step == "foreignmutex") {
            hold(step, value);
            ++i;
        } else if (step == "claimmutex") {
            holdClaim();
        } else if (step == "window") {
            showWindow(value, i + 2 < argc ? argv[i + 2] : "");
            i += 2;
        } else if (step == "exit") {
            return static_cast<int>(strtol(value, nullptr, 10));
        } else {
            writeAll(err, "test child: unknown step\n");
            return 92;
        }
    }
    return 0;
}
