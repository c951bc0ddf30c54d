// The hardware inventory: the five texts the dashboard shows about this machine, asked once at start-up.
// The window asks a process of its own executable for the four WMI texts (app/inventory_process.h says why) and
// reads the user name itself.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <string>

#include "app/machine_readings.h"
#include "monitor/wmi_session.h"

// How long the inventory's process may take. A healthy WMI answers within a second or two, a cold one under
// a loaded Wine in a few; one that has not answered by then is not waited for.
inline constexpr std::chrono::seconds kInventoryTimeLimit{10};

// Asks WMI in this process. Blocking; each WMI call is bounded, so it ends within a few minutes even when WMI
// does not answer. Every text has its fallback, so it never fails as a whole: "Unknown" for the four WMI
// values, "User" for the user name.
HardwareSummary queryHardware();

// The inventory as the window takes it, on the inventory's worker: `program` (the window's own executable, by
// its full path) started with the inventory argument through the process runner, for at most
// kInventoryTimeLimit, and ended at once when `stop` asks for it (a StopRequest). The user name is read here.
// What the process did not answer keeps its fallback, whatever the reason (no program, a failed start, a
// time-out, a stop, garbage).
HardwareSummary askHardwareInventory(const std::wstring& program, const std::atomic<int>& stop);

// The bytes one memory module reports: a decimal text or a 64-bit integer; anything else counts 0.
uint64_t memoryModuleBytes(const WmiValue& capacity);
// Bytes as gibibytes with two decimals: 17179869184 reads "16.00 GB".
std::string memoryText(uint64_t bytes);
