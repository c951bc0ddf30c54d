// What the hardware inventory asks of Windows: the signed-in user's name and a WMI connection to the local
// ROOT\CIMV2 namespace (wmi_session_win32.cpp; a scripted stand-in in tests/fakes/ on the native build).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// One property of one WMI row, as far as the inventory reads it: text, a 64-bit integer, or anything else.
struct WmiValue {
    enum class Type { Other, Text, Integer };
    Type type = Type::Other;
    std::string text;     // Type::Text, in UTF-8
    uint64_t number = 0;  // Type::Integer
};

// A connection for the life of the object. Every call is bounded: the connection by WMI's own maximum wait,
// each row by a few seconds, so a WMI service that does not answer ends the session instead of holding it. COM is
// initialised for the calling thread as multithreaded when the session opens and uninitialised when it closes (when the
// opening initialised it), so the thread is left as it was found, free for the logo loader's single-threaded apartment
// afterwards.
class WmiSession {
public:
    WmiSession();
    ~WmiSession();
    WmiSession(const WmiSession&) = delete;
    WmiSession& operator=(const WmiSession&) = delete;

    // False when COM, the locator or the namespace failed; every query then gives nothing.
    bool connected() const;
    // The text of `property` in the first row of a WQL query; empty when anything fails or it is no text.
    std::string firstString(std::string_view query, std::string_view property);
    // `property` of every row of a WQL query, in order.
    std::vector<WmiValue> column(std::string_view query, std::string_view property);

private:
    struct Connection;
    std::unique_ptr<Connection> connection_;
};

// The signed-in user's name in UTF-8; empty when it cannot be read.
std::string currentUserName();
