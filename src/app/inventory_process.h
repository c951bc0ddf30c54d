// The hardware inventory's own process. WMI, once connected, stays loaded in the process that used it (under
// Wine the providers themselves and all they bring, on Windows the client side), so the window never asks it:
// it starts its own executable with the one argument below, and that start asks WMI, prints the answers for
// the window (monitor/inventory_report.h) and ends, before anything else of the window's start happens.
#pragma once

#include <string_view>

// The only argument of a start that prints the inventory instead of opening the window.
inline constexpr std::wstring_view kHardwareInventoryArgument = L"--hardware-inventory";

// True when a process command line (as GetCommandLineW gives it: the program, quoted or not, then the
// arguments) carries the inventory argument and nothing else. Read without the shell's argument splitter,
// whose library the window's start does not otherwise load.
bool asksForHardwareInventory(std::wstring_view commandLine);

// The start with the inventory argument: asks WMI, prints the report on standard output and returns the exit
// code, 0 once the report is written. Defined with the inventory (monitor/inventory_child_win32.cpp).
int printHardwareInventory();
