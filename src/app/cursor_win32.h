// The dot cursor as a Windows cursor, made once at start-up and installed as the class cursor.
#pragma once

#include <windows.h>

// Null when the bitmap cannot be created; the caller destroys it with DestroyCursor.
HCURSOR createDotCursor(float scale);
