// qel's events in the Application log. The source is registered by the first elevated run (the key under
// EventLog\Application is the machine's); a run without rights still reports under the name, and Event
// Viewer shows its text once an elevated run has registered the message file.
#include <windows.h>

#include "base/process_user_win32.h"
#include "base/unique_handle_win32.h"
#include "base/wide_text.h"
#include "cli/event_log.h"
#include "engine/elevation.h"

namespace {

constexpr wchar_t kSourceKey[] = L"SYSTEM\\CurrentControlSet\\Services\\EventLog\\Application\\QelRuzideruz";

// Windows accepts up to 31839 characters per insert; a summary or an id list never comes near, but an insert
// is cut well before that all the same.
constexpr size_t kLongestInsert = 8000;

// The message file the registered source names, expanded; empty when there is none.
std::wstring registeredMessageFile() {
    UniqueHkey key;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, kSourceKey, 0, KEY_QUERY_VALUE | KEY_WOW64_64KEY, key.put()) !=
        ERROR_SUCCESS) {
        return {};
    }
    // As stored (a REG_EXPAND_SZ may name %SystemRoot%, say), then expanded as the event log expands it.
    wchar_t stored[MAX_PATH * 2] = {};
    DWORD size = sizeof stored - sizeof(wchar_t);
    if (RegGetValueW(key.get(), nullptr, L"EventMessageFile", RRF_RT_REG_SZ | RRF_RT_REG_EXPAND_SZ | RRF_NOEXPAND,
                     nullptr, stored, &size) != ERROR_SUCCESS) {
        return {};
    }
    wchar_t expanded[MAX_PATH * 2] = {};
    const DWORD length = ExpandEnvironmentStringsW(stored, expanded, MAX_PATH * 2);
    return length > 0 && length <= MAX_PATH * 2 ? std::wstring(expanded) : std::wstring(stored);
}

bool fileExists(const std::wstring& path) {
    const DWORD attributes = GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

// Registers this executable as the source's message file, unless a registration names one that is there (a
// copy of qel in another folder that registered first keeps it: its texts are the same).
void registerSource() {
    const std::wstring existing = registeredMessageFile();
    if (!existing.empty() && fileExists(existing)) {
        return;
    }
    const std::wstring self = executablePath();
    if (self.empty()) {
        return;
    }
    UniqueHkey key;
    if (RegCreateKeyExW(HKEY_LOCAL_MACHINE, kSourceKey, 0, nullptr, REG_OPTION_NON_VOLATILE,
                        KEY_SET_VALUE | KEY_WOW64_64KEY, nullptr, key.put(), nullptr) != ERROR_SUCCESS) {
        return;
    }
    RegSetValueExW(key.get(), L"EventMessageFile", 0, REG_EXPAND_SZ, reinterpret_cast<const BYTE*>(self.c_str()),
                   static_cast<DWORD>((self.size() + 1) * sizeof(wchar_t)));
    const DWORD types = EVENTLOG_ERROR_TYPE | EVENTLOG_WARNING_TYPE | EVENTLOG_INFORMATION_TYPE;
    RegSetValueExW(key.get(), L"TypesSupported", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&types), sizeof types);
}

WORD typeOf(EventLevel level) {
    switch (level) {
        case EventLevel::Error:
            return EVENTLOG_ERROR_TYPE;
        case EventLevel::Warning:
            return EVENTLOG_WARNING_TYPE;
        default:
            return EVENTLOG_INFORMATION_TYPE;
    }
}

void closeEventSource(HANDLE source) {
    DeregisterEventSource(source);
}
using UniqueEventSource = UniqueHandle<HANDLE, closeEventSource>;

}  // namespace

bool writeEvent(const EventRecord& record) {
    if (isProcessElevated()) {
        registerSource();
    }
    const UniqueEventSource source(RegisterEventSourceW(nullptr, toWide(kEventSource).c_str()));
    if (!source) {
        return false;
    }
    std::vector<std::wstring> inserts;
    for (const std::string& text : record.strings) {
        std::wstring wide = toWide(text);
        if (wide.size() > kLongestInsert) {
            wide.resize(kLongestInsert);
        }
        inserts.push_back(std::move(wide));
    }
    std::vector<LPCWSTR> pointers;
    for (const std::wstring& insert : inserts) {
        pointers.push_back(insert.c_str());
    }
    std::vector<BYTE> sid = processUserSid();
    return ReportEventW(source.get(), typeOf(record.level), 0, record.id, sid.empty() ? nullptr : sid.data(),
                        static_cast<WORD>(pointers.size()), 0, pointers.empty() ? nullptr : pointers.data(),
                        nullptr) != FALSE;
}
