/*
 * Copies GetLocalTime's fields into LocalTime, dropping the milliseconds and weekday.
 */
#include <windows.h>

#include "store/local_time.h"

LocalTime localTimeNow() {
    SYSTEMTIME st{};
    GetLocalTime(&st);
    return {st.wYear, st.wMonth, st.wDay, st.wHour, st.wMinute, st.wSecond};
}
