/*
 * Formats a system_clock moment as UTC text with milliseconds, for the JSON head's startedAt and
 * finishedAt.
 */
#include "cli/run.h"

#include <cstdio>

std::string utcText(std::chrono::system_clock::time_point moment) {
    using namespace std::chrono;
    const auto ms = floor<milliseconds>(moment);
    // floor, unlike duration_cast, rounds moments before 1970 down to their own day. Subtracting
    // the day leaves the time of day for hh_mm_ss.
    const auto day = floor<days>(ms);
    const year_month_day date(day);
    const hh_mm_ss<milliseconds> time(ms - day);
    char text[32];
    std::snprintf(text, sizeof text, "%04d-%02u-%02uT%02d:%02d:%02d.%03dZ", static_cast<int>(date.year()),
                  static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()),
                  static_cast<int>(time.hours().count()), static_cast<int>(time.minutes().count()),
                  static_cast<int>(time.seconds().count()), static_cast<int>(time.subseconds().count()));
    return text;
}
