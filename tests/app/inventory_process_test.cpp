// Which command lines start the inventory's process instead of the window: the argument alone, after the
// program's name in any of the forms Windows hands over, and nothing that merely contains it.
#include <gtest/gtest.h>

#include "app/inventory_process.h"

namespace {

TEST(InventoryProcess, OnlyTheArgumentAloneAsksForTheInventory) {
    struct Case {
        const wchar_t* commandLine;
        bool asks;
    };
    const Case cases[] = {
        {L"\"C:\\Program Files\\Qel\\QelRuzideruz.exe\" --hardware-inventory", true},
        {L"C:\\Qel\\QelRuzideruz.exe --hardware-inventory", true},
        {L"QelRuzideruz.exe\t--hardware-inventory  ", true},
        {L"\"C:\\Qel\\QelRuzideruz.exe\"", false},
        {L"\"C:\\Qel\\QelRuzideruz.exe\" ", false},
        {L"", false},
        {L"--hardware-inventory", false},  // the program's own name, not an argument
        {L"\"C:\\Qel\\QelRuzideruz.exe\"--hardware-inventory", false},
        {L"\"C:\\Qel\\QelRuzideruz.exe\" --hardware-inventory telemetry_allowtelemetry", false},
        {L"\"C:\\Qel\\QelRuzideruz.exe\" telemetry_allowtelemetry --hardware-inventory", false},
        {L"\"C:\\Qel\\QelRuzideruz.exe\" \"--hardware-inventory\"", false},
        {L"\"C:\\Qel\\QelRuzideruz.exe\" --Hardware-Inventory", false},
        {L"\"C:\\Qel\\QelRuzideruz.exe\" --hardware-inventory2", false},
        {L"\"C:\\Qel\\QelRuzideruz.exe --hardware-inventory", false},  // an unclosed quote holds it all
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(c.commandLine)));
        EXPECT_EQ(asksForHardwareInventory(c.commandLine), c.asks);
    }
}

}  // namespace
