// The inventory's own process: WMI asked here, the report written to the pipe the window gave as standard
// output. A program of the window subsystem has no console; without a standard output there is nothing to do.
#include <windows.h>

#include <string>

#include "app/inventory_process.h"
#include "monitor/hardware.h"
#include "monitor/inventory_report.h"

int printHardwareInventory() {
    const std::string report = hardwareReport(queryHardware());
    const HANDLE output = GetStdHandle(STD_OUTPUT_HANDLE);
    if (output == nullptr || output == INVALID_HANDLE_VALUE) {
        return 1;
    }
    size_t written = 0;
    while (written < report.size()) {
        DWORD wrote = 0;
        if (!WriteFile(output, report.data() + written, static_cast<DWORD>(report.size() - written), &wrote, nullptr) ||
            wrote == 0) {
            return 1;
        }
        written += wrote;
    }
    return 0;
}
