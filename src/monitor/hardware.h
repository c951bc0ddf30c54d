// The hardware inventory: the five texts the dashboard shows about this machine, asked once at start-up.
#pragma once

#include <cstdint>
#include <string>

#include "app/machine_readings.h"
#include "monitor/wmi_session.h"

// Blocking, on the inventory's worker; each WMI call is bounded, so it ends within a few minutes even when WMI
// does not answer. Every text has its fallback, so it never fails as a whole: "Unknown" for the four WMI
// values, "User" for the user name.
HardwareSummary queryHardware();

// The bytes one memory module reports: a decimal text or a 64-bit integer; anything else counts 0.
uint64_t memoryModuleBytes(const WmiValue& capacity);
// Bytes as gibibytes with two decimals: 17179869184 reads "16.00 GB".
std::string memoryText(uint64_t bytes);
