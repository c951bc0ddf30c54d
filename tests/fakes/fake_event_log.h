// Scriptable stand-in for the Application log on the native build: every event qel writes, in order.
#pragma once

#include <vector>

#include "cli/event_log.h"

namespace fake {

// No events, and writing works.
void resetEventLog();
const std::vector<EventRecord>& loggedEvents();
// Every write fails (as a full or switched-off log would).
void setEventLogFailing(bool failing);

}  // namespace fake
