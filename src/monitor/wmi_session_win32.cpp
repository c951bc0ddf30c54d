// The user name and WMI over COM. Every COM pointer, BSTR and VARIANT is owned by a small type that frees
// it, so no path leaks one; the session releases its services and locator before it uninitialises COM.
#include <windows.h>

#include <oleauto.h>
#include <wbemidl.h>

#include "base/bstr_win32.h"
#include "base/com_ptr_win32.h"
#include "base/wide_text.h"
#include "engine/system_access.h"
#include "monitor/wmi_session.h"

namespace {

constexpr DWORD kUserNameCapacity = 256;
// How long one row may take to come. A healthy WMI answers these queries in well under a second; one that
// does not within this time is taken as having nothing more to give.
constexpr LONG kRowWaitMilliseconds = 5000;

class Variant {
public:
    Variant() { VariantInit(&value_); }
    ~Variant() { VariantClear(&value_); }
    Variant(const Variant&) = delete;
    Variant& operator=(const Variant&) = delete;
    VARIANT* put() {
        VariantClear(&value_);
        return &value_;
    }
    const VARIANT& get() const { return value_; }

private:
    VARIANT value_;
};

ComPtr<IEnumWbemClassObject> execQuery(IWbemServices* services, std::string_view query) {
    ComPtr<IEnumWbemClassObject> rows;
    const Bstr language(L"WQL");
    const Bstr text(toWide(query));
    if (FAILED(services->ExecQuery(language.get(), text.get(), WBEM_FLAG_FORWARD_ONLY | WBEM_FLAG_RETURN_IMMEDIATELY,
                                   nullptr, rows.put()))) {
        rows.reset();
    }
    return rows;
}

// The next row, or nothing at the end or on a failure.
ComPtr<IWbemClassObject> nextRow(IEnumWbemClassObject* rows) {
    ComPtr<IWbemClassObject> row;
    ULONG returned = 0;
    if (rows->Next(kRowWaitMilliseconds, 1, row.put(), &returned) != WBEM_S_NO_ERROR || returned != 1) {
        row.reset();
    }
    return row;
}

WmiValue readProperty(IWbemClassObject* row, std::string_view property) {
    WmiValue result;
    Variant value;
    if (FAILED(row->Get(toWide(property).c_str(), 0, value.put(), nullptr, nullptr))) {
        return result;
    }
    const VARIANT& v = value.get();
    if (v.vt == VT_BSTR && v.bstrVal != nullptr) {
        result.type = WmiValue::Type::Text;
        result.text = toUtf8(std::wstring_view(v.bstrVal, SysStringLen(v.bstrVal)));
    } else if (v.vt == VT_I8) {
        result.type = WmiValue::Type::Integer;
        result.number = static_cast<uint64_t>(v.llVal);
    } else if (v.vt == VT_UI8) {
        result.type = WmiValue::Type::Integer;
        result.number = v.ullVal;
    }
    return result;
}

// The text of a property in the first row of a query; empty when anything fails or the value is no text.
std::string wmiFirstString(IWbemServices* services, std::string_view query, std::string_view property) {
    const ComPtr<IEnumWbemClassObject> rows = execQuery(services, query);
    if (!rows) {
        return {};
    }
    const ComPtr<IWbemClassObject> row = nextRow(rows.get());
    if (!row) {
        return {};
    }
    WmiValue value = readProperty(row.get(), property);
    return value.type == WmiValue::Type::Text ? std::move(value.text) : std::string();
}

}  // namespace

struct WmiSession::Connection {
    bool comInitialised = false;
    ComPtr<IWbemLocator> locator;
    ComPtr<IWbemServices> services;
};

WmiSession::WmiSession() : connection_(std::make_unique<Connection>()) {
    Connection& c = *connection_;
    // S_FALSE (already initialised this way) counts too: it must be balanced like S_OK. A thread already in
    // a single-threaded apartment refuses, and COM is used as that apartment has it.
    c.comInitialised = SUCCEEDED(CoInitializeEx(nullptr, COINIT_MULTITHREADED));
    // The process's COM security was set once at start-up, before anything used COM; setting it here as well
    // could only weaken it when that failed. The proxy blanket below asks WMI for what it needs.
    if (FAILED(CoCreateInstance(CLSID_WbemLocator, nullptr, CLSCTX_INPROC_SERVER, IID_IWbemLocator,
                                c.locator.putVoid()))) {
        c.locator.reset();
        return;
    }
    const Bstr space(L"ROOT\\CIMV2");
    // Bounded: without the flag a connection to a wedged WMI service waits for ever.
    if (FAILED(c.locator->ConnectServer(space.get(), nullptr, nullptr, nullptr, WBEM_FLAG_CONNECT_USE_MAX_WAIT, nullptr,
                                        nullptr, c.services.put()))) {
        c.services.reset();
        return;
    }
    if (c.services) {
        CoSetProxyBlanket(c.services.get(), RPC_C_AUTHN_WINNT, RPC_C_AUTHZ_NONE, nullptr, RPC_C_AUTHN_LEVEL_CALL,
                          RPC_C_IMP_LEVEL_IMPERSONATE, nullptr, EOAC_NONE);
    }
}

WmiSession::~WmiSession() {
    connection_->services.reset();
    connection_->locator.reset();
    if (connection_->comInitialised) {
        CoUninitialize();
    }
}

bool WmiSession::connected() const {
    return static_cast<bool>(connection_->services);
}

std::string WmiSession::firstString(std::string_view query, std::string_view property) {
    if (!connected()) {
        return {};
    }
    return wmiFirstString(connection_->services.get(), query, property);
}

std::vector<WmiValue> WmiSession::column(std::string_view query, std::string_view property) {
    std::vector<WmiValue> values;
    if (!connected()) {
        return values;
    }
    const ComPtr<IEnumWbemClassObject> rows = execQuery(connection_->services.get(), query);
    if (!rows) {
        return values;
    }
    while (const ComPtr<IWbemClassObject> row = nextRow(rows.get())) {
        values.push_back(readProperty(row.get(), property));
    }
    return values;
}

std::string currentUserName() {
    wchar_t name[kUserNameCapacity];
    DWORD units = kUserNameCapacity;
    // The count includes the terminator: 1 means an empty name.
    if (!GetUserNameW(name, &units) || units <= 1) {
        return {};
    }
    return toUtf8(std::wstring_view(name, units - 1));
}
