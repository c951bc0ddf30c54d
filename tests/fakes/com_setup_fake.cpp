#include <mutex>

#include "engine/com_setup.h"
#include "fakes/fake_com.h"

namespace {

std::mutex lock;
std::vector<std::string> events;

}  // namespace

namespace fake {

void resetComEvents() {
    std::lock_guard<std::mutex> guard(lock);
    events.clear();
}

void recordComEvent(const std::string& event) {
    std::lock_guard<std::mutex> guard(lock);
    events.push_back(event);
}

std::vector<std::string> comEvents() {
    std::lock_guard<std::mutex> guard(lock);
    return events;
}

}  // namespace fake

void prepareProcessCom() {
    fake::recordComEvent("process security");
}

ThreadCom::ThreadCom() : entered_(true) {
    fake::recordComEvent("thread enters");
}

ThreadCom::~ThreadCom() {
    fake::recordComEvent("thread leaves");
}
