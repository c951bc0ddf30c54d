/*
 * Records COM set-up calls as strings in one mutex-guarded list, in call order. Readiness is
 * reported from an atomic switch that starts true.
 */
#include <atomic>
#include <mutex>

#include "engine/com_setup.h"
#include "fakes/fake_com.h"

namespace {

std::mutex lock;
std::vector<std::string> events;
std::atomic<bool> ready{true};

}  // namespace

namespace fake {

void resetComEvents() {
    std::lock_guard<std::mutex> guard(lock);
    events.clear();
}

void setComSecurityReady(bool isReady) {
    ready = isReady;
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

bool prepareProcessCom() {
    fake::recordComEvent("process security");
    return ready;
}

bool processComReady() {
    return ready;
}

// Counts as entered whatever the readiness switch says; entering and leaving go into the same list
// as the process security call.
ThreadCom::ThreadCom() : entered_(true) {
    fake::recordComEvent("thread enters");
}

ThreadCom::~ThreadCom() {
    fake::recordComEvent("thread leaves");
}
