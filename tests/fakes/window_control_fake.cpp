#include "fakes/window_control_fake.h"

FakeWindow& fakeWindow() {
    static FakeWindow window;
    return window;
}

ScreenPoint cursorScreenPosition() {
    return fakeWindow().cursor;
}

ScreenPoint windowTopLeft(WindowHandle) {
    return fakeWindow().topLeft;
}

void moveWindowTo(WindowHandle, ScreenPoint topLeft) {
    fakeWindow().topLeft = topLeft;
    ++fakeWindow().moves;
}

void minimizeWindow(WindowHandle) {
    ++fakeWindow().minimizeRequests;
}
