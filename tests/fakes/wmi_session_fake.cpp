// Native stand-in for wmi_session_win32.cpp: the rows a test scripts, with the first-row and text rules of
// the real session.
#include <atomic>
#include <map>

#include "fakes/fake_wmi.h"

namespace {

// The scripted state that every session reads, held in one function-local instance until resetWmi
// clears it.
struct Script {
    // Read only when a session is constructed, so changing it later leaves existing sessions as
    // they were.
    bool available = false;
    std::map<std::string, std::vector<WmiValue>> rows;
    std::string userName;
    // Counted on the thread that asks, and read by the tests.
    std::atomic<int> opened{0};
    // Goes up in the constructor and down in the destructor, so it counts the sessions still
    // alive, while opened only rises until a reset.
    std::atomic<int> open{0};
};

Script& script() {
    static Script instance;
    return instance;
}

// Looks the query up by its exact text and gives nullptr when the test scripted no rows for it.
const std::vector<WmiValue>* rowsOf(std::string_view query) {
    const auto found = script().rows.find(std::string(query));
    return found == script().rows.end() ? nullptr : &found->second;
}

}  // namespace

namespace fake {

// Clears field by field because the atomic members make Script not copy-assignable, so `script() =
// Script{}` would not compile.
void resetWmi() {
    Script& s = script();
    s.available = false;
    s.rows.clear();
    s.userName.clear();
    s.opened = 0;
    s.open = 0;
}
void setWmiAvailable(bool available) {
    script().available = available;
}
void setWmiRows(const std::string& query, std::vector<WmiValue> rows) {
    script().rows[query] = std::move(rows);
}
void setUserName(std::string name) {
    script().userName = std::move(name);
}
int wmiSessionsOpened() {
    return script().opened;
}
int wmiSessionsOpen() {
    return script().open;
}

WmiValue wmiText(std::string text) {
    return WmiValue{WmiValue::Type::Text, std::move(text), 0};
}
WmiValue wmiInteger(uint64_t number) {
    return WmiValue{WmiValue::Type::Integer, {}, number};
}
WmiValue wmiOther() {
    return WmiValue{};
}

}  // namespace fake

struct WmiSession::Connection {
    bool connected = false;
};

WmiSession::WmiSession() : connection_(std::make_unique<Connection>()) {
    ++script().opened;
    ++script().open;
    connection_->connected = script().available;
}

WmiSession::~WmiSession() {
    --script().open;
}

bool WmiSession::connected() const {
    return connection_->connected;
}

// The second argument is ignored. Returns empty when the session is unconnected, when the query is
// unscripted or scripted with no rows, or when the first row is not Text; for example, an Integer
// first row gives an empty string.
std::string WmiSession::firstString(std::string_view query, std::string_view) {
    const std::vector<WmiValue>* rows = connected() ? rowsOf(query) : nullptr;
    if (rows == nullptr || rows->empty() || rows->front().type != WmiValue::Type::Text) {
        return {};
    }
    return rows->front().text;
}

// Returns a copy of every scripted row whatever its type, or an empty list when the session is
// unconnected or the query is unscripted.
std::vector<WmiValue> WmiSession::column(std::string_view query, std::string_view) {
    const std::vector<WmiValue>* rows = connected() ? rowsOf(query) : nullptr;
    return rows == nullptr ? std::vector<WmiValue>{} : *rows;
}

std::string currentUserName() {
    return script().userName;
}
