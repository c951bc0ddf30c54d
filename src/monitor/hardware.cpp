/*
 * Builds the HardwareSummary the dashboard shows, either by asking WMI in this process or by
 * starting the inventory program and reading its report. Both paths read the user name first. A
 * field is overwritten only when its lookup returns text, so whatever a lookup cannot find keeps
 * its default. App::takeHardwareInventory runs the program-based path on the inventory worker.
 */
#include "monitor/hardware.h"

#include <cstdio>
#include <cstdlib>

#include "app/app.h"
#include "app/inventory_process.h"
#include "engine/command_runner.h"
#include "monitor/inventory_report.h"

namespace {

// An empty lookup leaves the field's current value in place, which is how each fallback survives a
// failed query.
void keepIfFound(std::string& field, std::string found) {
    if (!found.empty()) {
        field = std::move(found);
    }
}

}  // namespace

uint64_t memoryModuleBytes(const WmiValue& capacity) {
    switch (capacity.type) {
        case WmiValue::Type::Text:
            // WMI hands 64-bit integers over as decimal text.
            return std::strtoull(capacity.text.c_str(), nullptr, 10);
        case WmiValue::Type::Integer:
            return capacity.number;
        case WmiValue::Type::Other:
            break;
    }
    return 0;
}

std::string memoryText(uint64_t bytes) {
    char text[48];
    std::snprintf(text, sizeof(text), "%.2f GB", static_cast<double>(bytes) / 1073741824.0);
    return text;
}

HardwareSummary queryHardware() {
    HardwareSummary summary;
    keepIfFound(summary.userName, currentUserName());

    WmiSession wmi;
    // Without a WMI connection only the user name is filled in.
    if (!wmi.connected()) {
        return summary;
    }
    keepIfFound(summary.cpuName, wmi.firstString("SELECT Name FROM Win32_Processor", "Name"));
    keepIfFound(summary.gpuName, wmi.firstString("SELECT Name FROM Win32_VideoController", "Name"));
    keepIfFound(summary.boardName, wmi.firstString("SELECT Product FROM Win32_BaseBoard", "Product"));

    uint64_t total = 0;
    // Module capacities are summed: two modules of 8589934592 bytes give 17179869184, which reads
    // "16.00 GB".
    for (const WmiValue& capacity : wmi.column("SELECT Capacity FROM Win32_PhysicalMemory", "Capacity")) {
        total += memoryModuleBytes(capacity);
    }
    // A total of zero, from no modules or none that could be read, leaves the memory text at its
    // fallback.
    if (total != 0) {
        summary.memoryText = memoryText(total);
    }
    return summary;
}

HardwareSummary askHardwareInventory(const std::wstring& program, const std::atomic<int>& stop) {
    HardwareSummary summary;
    keepIfFound(summary.userName, currentUserName());
    if (program.empty()) {
        return summary;
    }
    // Named in full: never a program of the same name found on a search path.
    ProcessOptions options;
    options.applicationPath = program;
    options.timeLimit = kInventoryTimeLimit;
    options.stop = &stop;
    std::string report;
    // Whatever it printed counts, even when it ended badly: each line stands on its own.
    runProcess(program, std::wstring(kHardwareInventoryArgument), &report, true, options);
    readHardwareReport(report, summary);
    return summary;
}

void App::takeHardwareInventory() {
    // The lambda captures its own copy of the program path, so the worker never reads the App
    // member while it runs.
    inventory.start(
        [program = inventoryProgram](const std::atomic<int>& stop) { return askHardwareInventory(program, stop); });
}
