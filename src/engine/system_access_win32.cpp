// The registry and service-manager primitives over the real system. Every registry call addresses the
// 64-bit view, the same view the catalog's reg commands reach through the 64-bit cmd.exe.
#include <windows.h>
#include <winsvc.h>

#include <vector>

#include "base/unique_handle_win32.h"
#include "engine/system_access.h"

namespace {

HKEY rootKey(RegistryHive hive) {
    switch (hive) {
        case RegistryHive::HKLM:
            return HKEY_LOCAL_MACHINE;
        case RegistryHive::HKCR:
            return HKEY_CLASSES_ROOT;
        case RegistryHive::HKU:
            return HKEY_USERS;
        default:
            return HKEY_CURRENT_USER;
    }
}

// RRF_RT_* makes RegGetValueW reject a value of any other type, so a mistyped value reads as a
// failure rather than as misread data. The WOW64 flags select the 64-bit view for both get and
// open.
constexpr DWORD kReadDwordFlags = RRF_RT_REG_DWORD | RRF_SUBKEY_WOW6464KEY;
constexpr DWORD kReadStringFlags = RRF_RT_REG_SZ | RRF_SUBKEY_WOW6464KEY;
constexpr REGSAM kSetValueAccess = KEY_SET_VALUE | KEY_WOW64_64KEY;
constexpr REGSAM kQueryAccess = KEY_QUERY_VALUE | KEY_WOW64_64KEY;

// Creates the key and any missing parents, with only set-value access. On any failure it returns
// an empty handle, which callers test with !key.
UniqueHkey createKeyForWriting(RegistryHive hive, const std::wstring& keyPath) {
    UniqueHkey key;
    const LSTATUS status = RegCreateKeyExW(rootKey(hive), keyPath.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE,
                                           kSetValueAccess, nullptr, key.put(), nullptr);
    if (status != ERROR_SUCCESS) {
        key.release();
        return {};
    }
    return key;
}

// Both handles go back to the caller: the service handle as the result and the manager handle
// through `manager`, so both close when the caller's scope ends. An empty result means either open
// failed.
UniqueScHandle openService(const std::wstring& name, DWORD access, UniqueScHandle& manager) {
    manager = UniqueScHandle(OpenSCManagerW(nullptr, nullptr, SC_MANAGER_CONNECT));
    if (!manager) {
        return {};
    }
    return UniqueScHandle(OpenServiceW(manager.get(), name.c_str(), access));
}

}  // namespace

// Fails on a missing key or value and on a value that is not a REG_DWORD; `out` is written only on
// success.
bool regReadDword(RegistryHive hive, const std::wstring& keyPath, const std::wstring& valueName, uint32_t& out) {
    DWORD data = 0;
    DWORD size = sizeof(data);
    DWORD type = 0;
    if (RegGetValueW(rootKey(hive), keyPath.c_str(), valueName.c_str(), kReadDwordFlags, &type, &data, &size) !=
        ERROR_SUCCESS) {
        return false;
    }
    out = data;
    return true;
}

// The first call passes a null buffer and only learns the size in bytes, then the second call
// reads. A reported size of 0 counts as failure.
bool regReadString(RegistryHive hive, const std::wstring& keyPath, const std::wstring& valueName, std::wstring& out) {
    DWORD type = 0;
    DWORD size = 0;
    if (RegGetValueW(rootKey(hive), keyPath.c_str(), valueName.c_str(), kReadStringFlags, &type, nullptr, &size) !=
            ERROR_SUCCESS ||
        size == 0) {
        return false;
    }
    // RegGetValueW guarantees a terminator; one spare unit covers a value rewritten between the two calls.
    std::vector<wchar_t> buffer(size / sizeof(wchar_t) + 1, L'\0');
    DWORD bufferBytes = static_cast<DWORD>((buffer.size()) * sizeof(wchar_t));
    // If the value grew past even the spare unit, this call fails and the read returns false
    // without retrying.
    if (RegGetValueW(rootKey(hive), keyPath.c_str(), valueName.c_str(), kReadStringFlags, &type, buffer.data(),
                     &bufferBytes) != ERROR_SUCCESS) {
        return false;
    }
    // A value may hold data beyond an embedded NUL; the text ends at the first one.
    size_t length = 0;
    while (length < buffer.size() && buffer[length] != L'\0') {
        ++length;
    }
    out.assign(buffer.data(), length);
    return true;
}

bool regWriteDword(RegistryHive hive, const std::wstring& keyPath, const std::wstring& valueName, uint32_t data) {
    UniqueHkey key = createKeyForWriting(hive, keyPath);
    if (!key) {
        return false;
    }
    const DWORD value = data;
    return RegSetValueExW(key.get(), valueName.c_str(), 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value),
                          sizeof(value)) == ERROR_SUCCESS;
}

bool regWriteString(RegistryHive hive, const std::wstring& keyPath, const std::wstring& valueName,
                    const std::wstring& data) {
    UniqueHkey key = createKeyForWriting(hive, keyPath);
    if (!key) {
        return false;
    }
    // The byte count includes the terminating NUL, as REG_SZ data stores it: "ab" writes 6 bytes.
    const DWORD bytes = static_cast<DWORD>((data.size() + 1) * sizeof(wchar_t));
    return RegSetValueExW(key.get(), valueName.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(data.c_str()),
                          bytes) == ERROR_SUCCESS;
}

bool regDeleteValue(RegistryHive hive, const std::wstring& keyPath, const std::wstring& valueName) {
    UniqueHkey key;
    // Opens the key instead of creating it, so a delete never makes a key appear.
    const LSTATUS opened = RegOpenKeyExW(rootKey(hive), keyPath.c_str(), 0, kSetValueAccess, key.put());
    if (opened == ERROR_FILE_NOT_FOUND) {
        key.release();
        return true;  // no key, so no value
    }
    // Any other open failure, such as refused access, is reported as false.
    if (opened != ERROR_SUCCESS) {
        key.release();
        return false;
    }
    const LSTATUS deleted = RegDeleteValueW(key.get(), valueName.c_str());
    return deleted == ERROR_SUCCESS || deleted == ERROR_FILE_NOT_FOUND;
}

// Reads a value of any type byte for byte. Missing key: Absent. Any other open failure: Failed.
RegistryPresence regReadRaw(RegistryHive hive, const std::wstring& keyPath, const std::wstring& valueName,
                            RegistryRawValue& out) {
    UniqueHkey key;
    const LSTATUS opened = RegOpenKeyExW(rootKey(hive), keyPath.c_str(), 0, kQueryAccess, key.put());
    if (opened != ERROR_SUCCESS) {
        key.release();
        return opened == ERROR_FILE_NOT_FOUND ? RegistryPresence::Absent : RegistryPresence::Failed;
    }
    // The value may grow between the size query and the read: ask again until the buffer holds it.
    std::vector<uint8_t> bytes;
    // The first pass has no buffer and only learns the size. ERROR_MORE_DATA, or a success that
    // only reported a size, resizes the buffer and asks again. After 8 attempts the read counts as
    // Failed.
    for (int attempt = 0; attempt < 8; ++attempt) {
        DWORD type = 0;
        DWORD size = static_cast<DWORD>(bytes.size());
        const LSTATUS read = RegQueryValueExW(key.get(), valueName.c_str(), nullptr, &type,
                                              bytes.empty() ? nullptr : bytes.data(), &size);
        if (read == ERROR_FILE_NOT_FOUND) {
            return RegistryPresence::Absent;
        }
        // For example, with a 4-byte DWORD the first pass succeeds with size 4 and no buffer, the
        // vector grows to 4 bytes, and the second pass reads them.
        if (read == ERROR_MORE_DATA || (read == ERROR_SUCCESS && bytes.empty() && size > 0)) {
            bytes.resize(size);
            continue;
        }
        if (read != ERROR_SUCCESS) {
            return RegistryPresence::Failed;
        }
        // `size` now holds the bytes actually returned, which is fewer than the buffer when the
        // value shrank between passes. A zero-length value ends here as Present with no bytes.
        bytes.resize(size);
        out.type = type;
        out.bytes = std::move(bytes);
        return RegistryPresence::Present;
    }
    return RegistryPresence::Failed;
}

// Writes the stored type and bytes unchanged, so a value taken by regReadRaw goes back exactly as
// it was. An empty vector writes a zero-length value.
bool regWriteRaw(RegistryHive hive, const std::wstring& keyPath, const std::wstring& valueName,
                 const RegistryRawValue& value) {
    UniqueHkey key = createKeyForWriting(hive, keyPath);
    if (!key) {
        return false;
    }
    return RegSetValueExW(key.get(), valueName.c_str(), 0, value.type,
                          value.bytes.empty() ? nullptr : value.bytes.data(),
                          static_cast<DWORD>(value.bytes.size())) == ERROR_SUCCESS;
}

RegistryPresence regKeyPresence(RegistryHive hive, const std::wstring& keyPath) {
    UniqueHkey key;
    const LSTATUS opened = RegOpenKeyExW(rootKey(hive), keyPath.c_str(), 0, kQueryAccess, key.put());
    if (opened != ERROR_SUCCESS) {
        key.release();
    }
    // Any status other than these three, missing key included only as Absent, gives Failed.
    switch (opened) {
        case ERROR_SUCCESS:
        case ERROR_ACCESS_DENIED:
            return RegistryPresence::Present;
        case ERROR_FILE_NOT_FOUND:
            return RegistryPresence::Absent;
        default:
            return RegistryPresence::Failed;
    }
}

bool regDeleteKeyIfEmpty(RegistryHive hive, const std::wstring& keyPath) {
    {
        UniqueHkey key;
        const LSTATUS opened = RegOpenKeyExW(rootKey(hive), keyPath.c_str(), 0, kQueryAccess, key.put());
        if (opened != ERROR_SUCCESS) {
            key.release();
            return opened == ERROR_FILE_NOT_FOUND;
        }
        DWORD subkeys = 0;
        DWORD values = 0;
        // A failed count is treated like a non-empty key, so the key is kept.
        if (RegQueryInfoKeyW(key.get(), nullptr, nullptr, nullptr, &subkeys, nullptr, nullptr, &values, nullptr,
                             nullptr, nullptr, nullptr) != ERROR_SUCCESS ||
            subkeys != 0 || values != 0) {
            return false;  // something else lives there now: it stays
        }
    }
    // KEY_WOW64_64KEY deletes in the 64-bit view, the same view the open used. A key already gone
    // counts as deleted.
    const LSTATUS deleted = RegDeleteKeyExW(rootKey(hive), keyPath.c_str(), KEY_WOW64_64KEY, 0);
    return deleted == ERROR_SUCCESS || deleted == ERROR_FILE_NOT_FOUND;
}

// The first QueryServiceConfigW call has no buffer and only fills `needed`. A size of zero means
// the query itself failed. The result is the raw dwStartType.
int32_t serviceQueryStartType(const std::wstring& serviceName) {
    UniqueScHandle manager;
    UniqueScHandle service = openService(serviceName, SERVICE_QUERY_CONFIG, manager);
    if (!service) {
        return -1;
    }
    DWORD needed = 0;
    QueryServiceConfigW(service.get(), nullptr, 0, &needed);
    if (needed == 0) {
        return -1;
    }
    std::vector<unsigned char> buffer(needed, 0);
    auto* config = reinterpret_cast<QUERY_SERVICE_CONFIGW*>(buffer.data());
    if (!QueryServiceConfigW(service.get(), config, needed, &needed)) {
        return -1;
    }
    return static_cast<int32_t>(config->dwStartType);
}

RegistryPresence servicePresence(const std::wstring& serviceName) {
    const UniqueScHandle manager(OpenSCManagerW(nullptr, nullptr, SC_MANAGER_CONNECT));
    if (!manager) {
        return RegistryPresence::Failed;
    }
    const UniqueScHandle service(OpenServiceW(manager.get(), serviceName.c_str(), SERVICE_QUERY_STATUS));
    if (service) {
        return RegistryPresence::Present;
    }
    // Only ERROR_SERVICE_DOES_NOT_EXIST gives Absent. Refused access and other errors give Failed.
    return GetLastError() == ERROR_SERVICE_DOES_NOT_EXIST ? RegistryPresence::Absent : RegistryPresence::Failed;
}

bool serviceSetStartType(const std::wstring& serviceName, int32_t startType) {
    UniqueScHandle manager;
    UniqueScHandle service = openService(serviceName, SERVICE_CHANGE_CONFIG, manager);
    if (!service) {
        return false;
    }
    // SERVICE_NO_CHANGE keeps the service type and error control, and the null arguments leave
    // path, group, dependencies, account and display name as they are. Only the start type
    // changes.
    return ChangeServiceConfigW(service.get(), SERVICE_NO_CHANGE, static_cast<DWORD>(startType), SERVICE_NO_CHANGE,
                                nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr) != FALSE;
}

// The start type comes from serviceQueryStartType, and then the service is opened a second time
// for the delayed flag. `out` is written only after both succeed.
bool serviceQueryStartConfig(const std::wstring& serviceName, ServiceStartConfig& out) {
    const int32_t startType = serviceQueryStartType(serviceName);
    if (startType < 0) {
        return false;
    }
    UniqueScHandle manager;
    UniqueScHandle service = openService(serviceName, SERVICE_QUERY_CONFIG, manager);
    if (!service) {
        return false;
    }
    out.startType = startType;
    // Clears any flag left in `out` by an earlier call.
    out.delayedAutoStart.reset();
    SERVICE_DELAYED_AUTO_START_INFO delayed{};
    DWORD needed = 0;
    // If this query fails, the flag stays empty but the call still succeeds, because the start
    // type alone is known.
    if (QueryServiceConfig2W(service.get(), SERVICE_CONFIG_DELAYED_AUTO_START_INFO, reinterpret_cast<BYTE*>(&delayed),
                             sizeof delayed, &needed)) {
        out.delayedAutoStart = delayed.fDelayedAutostart != FALSE;
    }
    return true;
}

bool serviceSetDelayedAutoStart(const std::wstring& serviceName, bool delayed) {
    UniqueScHandle manager;
    UniqueScHandle service = openService(serviceName, SERVICE_CHANGE_CONFIG, manager);
    if (!service) {
        return false;
    }
    SERVICE_DELAYED_AUTO_START_INFO info{};
    info.fDelayedAutostart = delayed ? TRUE : FALSE;
    return ChangeServiceConfig2W(service.get(), SERVICE_CONFIG_DELAYED_AUTO_START_INFO, &info) != FALSE;
}

bool serviceStop(const std::wstring& serviceName) {
    UniqueScHandle manager;
    UniqueScHandle service = openService(serviceName, SERVICE_STOP, manager);
    if (!service) {
        return false;
    }
    // ControlService fills `status` with the service's last reported state, but it is not
    // returned.
    SERVICE_STATUS status{};
    return ControlService(service.get(), SERVICE_CONTROL_STOP, &status) != FALSE;
}
