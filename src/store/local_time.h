// The wall-clock time of this machine, as the history log stamps its lines.
#pragma once

struct LocalTime {
    int year = 0;
    int month = 0;  // 1 to 12
    int day = 0;
    int hour = 0;
    int minute = 0;
    int second = 0;
};

// GetLocalTime on Windows; localtime_r in the native build.
LocalTime localTimeNow();
