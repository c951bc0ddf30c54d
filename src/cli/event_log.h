// The Windows event log, as qel writes to it: one event per apply, revert and check in the Application log,
// under the source "QelRuzideruz", whose message texts are compiled into qel.exe as a message table
// (qel_events.mc), so Event Viewer and whatever collects the log show real text. event_log_win32.cpp talks
// to Windows; the native build records the events in memory.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The event source's name, as the Application log and its registry key know it.
inline constexpr char kEventSource[] = "QelRuzideruz";

enum class EventLevel { Information, Warning, Error };

struct EventRecord {
    uint32_t id = 0;
    EventLevel level = EventLevel::Information;
    std::vector<std::string> strings;  // the message's inserts, %1 onwards, UTF-8
};

// Writes one event, with the process's account as its user. An elevated process first registers the source
// when it is not registered yet (or names a message file that is gone), pointing it at this executable.
// False when the event could not be written; nothing else depends on it.
bool writeEvent(const EventRecord& record);
