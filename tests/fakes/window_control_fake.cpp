/*
 * Keeps one shared fake window and counts each minimize request, whatever handle is passed.
 */
#include "fakes/window_control_fake.h"

FakeWindow& fakeWindow() {
    static FakeWindow window;
    return window;
}

void minimizeWindow(WindowHandle) {
    ++fakeWindow().minimizeRequests;
}
