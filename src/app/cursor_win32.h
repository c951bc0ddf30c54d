// The dot cursor as a Windows cursor, made once at start-up and installed as the class cursor.
#pragma once

#include <windows.h>

#include "base/unique_handle_win32.h"

inline void destroyCursor(HCURSOR cursor) {
    DestroyCursor(cursor);
}
using UniqueCursor = UniqueHandle<HCURSOR, destroyCursor>;

// Empty when the bitmap cannot be created.
UniqueCursor createDotCursor(float scale);
