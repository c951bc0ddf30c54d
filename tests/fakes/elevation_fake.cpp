/*
 * Scripted elevation for the native build. Atomics hold whether the process counts as elevated and
 * whether a relaunch is accepted. Each relaunch is counted and its arguments are kept for tests,
 * while the executable's own path comes from the host.
 */
#include <unistd.h>

#include <atomic>

#include "base/wide_text.h"
#include "engine/elevation.h"
#include "engine/system_access.h"
#include "fakes/fake_elevation.h"

namespace {

std::atomic<bool> elevated{false};
std::atomic<bool> relaunchAccepted{false};
std::atomic<int> relaunches{0};
std::wstring lastArguments;  // written by the UI thread only

}  // namespace

namespace fake {

void resetElevation() {
    elevated = false;
    relaunchAccepted = false;
    relaunches = 0;
    lastArguments.clear();
}
void setProcessElevated(bool value) {
    elevated = value;
}
void setRelaunchAccepted(bool accepted) {
    relaunchAccepted = accepted;
}
int relaunchCount() {
    return relaunches;
}
std::wstring lastRelaunchArguments() {
    return lastArguments;
}

}  // namespace fake

bool isProcessElevated() {
    return elevated;
}

// Starts nothing: it only counts the call, keeps the arguments and answers with the scripted
// acceptance.
bool relaunchElevated(const std::wstring& arguments) {
    ++relaunches;
    lastArguments = arguments;
    return relaunchAccepted;
}

std::wstring executablePath() {
    char path[4096];
    // readlink adds no terminator, so the returned length bounds the text; a failed read gives an
    // empty path.
    const ssize_t length = ::readlink("/proc/self/exe", path, sizeof path);
    return length > 0 ? toWide(std::string_view(path, static_cast<size_t>(length))) : std::wstring();
}
