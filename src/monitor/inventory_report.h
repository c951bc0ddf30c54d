// How the hardware inventory travels from the process that asks WMI (app/inventory_process.h) to the window
// that shows it: a few lines of text, read back as untrusted input, bounded, and whatever is not understood
// passed over.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "app/machine_readings.h"

// The longest value taken from a report, in bytes; a longer one is passed over (its field stays unknown).
inline constexpr size_t kReportValueLimit = 256;
// How much of a report is read at all; the four answers take a few hundred bytes.
inline constexpr size_t kReportLimit = 16 * 1024;

// The answers of `summary` that WMI gave (the four WMI texts that are not their fallbacks), one line each:
// "cpu=NAME", "gpu=NAME", "board=NAME", "memory=16.00 GB". Control characters in a value print as spaces,
// so that a value is always one line.
std::string hardwareReport(const HardwareSummary& summary);

// Fills the WMI texts of `summary` from a report. A line that is unknown, malformed, empty, over-long or
// repeats a field already read is passed over, and a field without a line keeps what it had; the user
// name is never taken from a report.
void readHardwareReport(std::string_view report, HardwareSummary& summary);
