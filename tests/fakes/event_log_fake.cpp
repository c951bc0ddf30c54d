/*
 * Keeps every written event in memory, in order. While writing is switched to fail, the event is
 * dropped and false is returned.
 */
#include "fakes/fake_event_log.h"

namespace {

std::vector<EventRecord> events;
bool failing = false;

}  // namespace

namespace fake {

void resetEventLog() {
    events.clear();
    failing = false;
}
const std::vector<EventRecord>& loggedEvents() {
    return events;
}
void setEventLogFailing(bool fail) {
    failing = fail;
}

}  // namespace fake

bool writeEvent(const EventRecord& record) {
    if (failing) {
        return false;
    }
    events.push_back(record);
    return true;
}
