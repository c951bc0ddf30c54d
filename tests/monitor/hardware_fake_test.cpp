// The hardware inventory on a scripted WMI: which row and which value each text takes, how memory modules
// add up, and the fallbacks when WMI or the user name cannot be had; and the window's side, which asks a
// process of its own executable and reads what it prints.
#include <gtest/gtest.h>

#include "fakes/fake_process.h"
#include "fakes/fake_wmi.h"
#include "monitor/hardware.h"
#include "monitor/inventory_report.h"

namespace {

// Each test scripts WMI rows under one of these query strings, so a result set is keyed by the
// exact text of the query it answers.
const char* const kProcessor = "SELECT Name FROM Win32_Processor";
const char* const kGraphics = "SELECT Name FROM Win32_VideoController";
const char* const kBoard = "SELECT Product FROM Win32_BaseBoard";
const char* const kMemory = "SELECT Capacity FROM Win32_PhysicalMemory";

// Every test starts from a reset WMI fake that is available. The destructor checks at the end of
// each test that no session is left open, so any path through queryHardware, early returns
// included, must close what it opened.
class Hardware : public ::testing::Test {
protected:
    Hardware() {
        fake::resetWmi();
        fake::setWmiAvailable(true);
    }
    ~Hardware() override { EXPECT_EQ(fake::wmiSessionsOpen(), 0); }
};

TEST_F(Hardware, TakesTheFirstRowOfEachQueryAndTheUserName) {
    fake::setUserName("Ada");
    fake::setWmiRows(kProcessor, {fake::wmiText("AMD Ryzen 7 5800X 8-Core Processor")});
    // Two graphics rows: only the first adapter is taken, as for every query here.
    fake::setWmiRows(kGraphics, {fake::wmiText("NVIDIA GeForce RTX 3070"), fake::wmiText("Intel UHD Graphics")});
    fake::setWmiRows(kBoard, {fake::wmiText("ROG STRIX B550-F")});
    fake::setWmiRows(kMemory, {fake::wmiText("17179869184")});

    const HardwareSummary summary = queryHardware();

    EXPECT_EQ(summary.cpuName, "AMD Ryzen 7 5800X 8-Core Processor");
    EXPECT_EQ(summary.gpuName, "NVIDIA GeForce RTX 3070");
    EXPECT_EQ(summary.boardName, "ROG STRIX B550-F");
    // 17179869184 bytes is 16 × 2^30, shown with two decimals as "16.00 GB".
    EXPECT_EQ(summary.memoryText, "16.00 GB");
    EXPECT_EQ(summary.userName, "Ada");
    // All four queries share one WMI session.
    EXPECT_EQ(fake::wmiSessionsOpened(), 1);
}

// Worked sums: 8589934592 is 8 × 2^30, so two modules give 16.00; 1610612736 is 1.5 × 2^30;
// 1610612736 + 4294967296 = 5905580032, which is 5.5 × 2^30. A total of zero reads as "Unknown",
// never as "0.00 GB".
TEST_F(Hardware, MemoryIsTheSumOfEveryModuleInGibibytes) {
    struct Case {
        const char* name;
        std::vector<WmiValue> modules;
        const char* text;
    };
    const Case cases[] = {
        {"two modules as text", {fake::wmiText("8589934592"), fake::wmiText("8589934592")}, "16.00 GB"},
        {"one and a half", {fake::wmiText("1610612736")}, "1.50 GB"},
        {"as 64-bit integers", {fake::wmiInteger(1610612736), fake::wmiInteger(4294967296)}, "5.50 GB"},
        {"a value of another type adds nothing", {fake::wmiOther(), fake::wmiText("4294967296")}, "4.00 GB"},
        {"text that is no number adds nothing", {fake::wmiText("lots"), fake::wmiText("2147483648")}, "2.00 GB"},
        {"no usable capacity", {fake::wmiOther(), fake::wmiText("0")}, "Unknown"},
        {"no modules", {}, "Unknown"},
    };
    // The rows for the memory query are replaced on each case, so one case's modules never carry
    // into the next.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fake::setWmiRows(kMemory, c.modules);
        EXPECT_EQ(queryHardware().memoryText, c.text);
    }
}

// An empty name counts as no name. A non-text first row is not skipped in favour of the text row
// after it, so "Second adapter" is never taken. With no user name scripted, the fallback is
// "User".
TEST_F(Hardware, EmptyOrNonTextNamesKeepTheirFallbacks) {
    fake::setWmiRows(kProcessor, {fake::wmiText("")});
    fake::setWmiRows(kGraphics, {fake::wmiOther(), fake::wmiText("Second adapter")});
    // No board rows at all.
    const HardwareSummary summary = queryHardware();
    EXPECT_EQ(summary.cpuName, "Unknown");
    EXPECT_EQ(summary.gpuName, "Unknown");
    EXPECT_EQ(summary.boardName, "Unknown");
    EXPECT_EQ(summary.userName, "User");
}

// The scripted rows are ignored once WMI is unavailable, yet the user name is still read.
TEST_F(Hardware, WithoutWmiEveryTextIsItsFallback) {
    fake::setWmiAvailable(false);
    fake::setWmiRows(kProcessor, {fake::wmiText("never read")});
    fake::setWmiRows(kMemory, {fake::wmiText("8589934592")});
    fake::setUserName("Grace");
    const HardwareSummary summary = queryHardware();
    EXPECT_EQ(summary.cpuName, "Unknown");
    EXPECT_EQ(summary.gpuName, "Unknown");
    EXPECT_EQ(summary.boardName, "Unknown");
    EXPECT_EQ(summary.memoryText, "Unknown");
    EXPECT_EQ(summary.userName, "Grace");  // not a WMI value
}

// The window's side, against a scripted process: what it starts and how, and what it takes of the answer.
class HardwareProcess : public ::testing::Test {
protected:
    // A processor row is scripted that differs from the process's reply. A summary that showed it,
    // or any opened session, would mean the window asked WMI itself.
    HardwareProcess() {
        fake::resetWmi();
        fake::setWmiAvailable(true);  // never asked by the window itself
        fake::setWmiRows(kProcessor, {fake::wmiText("asked in the window's process")});
        fake::resetProcesses();
        fake::setUserName("Ada");
    }
    ~HardwareProcess() override { fake::resetProcesses(); }

    // The path has a space in it. The test checks it is passed unchanged as the application path,
    // so the process runs exactly this file.
    const std::wstring program = L"C:\\Program Files\\Qel\\QelRuzideruz.exe";
    // Passed by address: the test checks the runner gets this very flag.
    std::atomic<int> stop{0};
};

TEST_F(HardwareProcess, StartsThisExecutableByItsFullPathWithTheInventoryArgument) {
    fake::setProcessResponder([](const fake::ProcessCall&) {
        return fake::ProcessReply{"cpu=Test CPU\ngpu=Test GPU\nboard=Test Board\nmemory=31.91 GB\n", 0, false};
    });

    const HardwareSummary summary = askHardwareInventory(program, stop);

    EXPECT_EQ(summary.cpuName, "Test CPU");
    EXPECT_EQ(summary.gpuName, "Test GPU");
    EXPECT_EQ(summary.boardName, "Test Board");
    EXPECT_EQ(summary.memoryText, "31.91 GB");
    EXPECT_EQ(summary.userName, "Ada");  // read by the window, not by the process
    EXPECT_EQ(fake::wmiSessionsOpened(), 0);

    // Exactly one process is run, waited for, with its output captured, under the inventory's time
    // limit and with the caller's stop flag.
    const std::vector<fake::ProcessCall> calls = fake::processCalls();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].program, program);
    EXPECT_EQ(calls[0].options.applicationPath, program);  // never searched for
    EXPECT_EQ(calls[0].arguments, L"--hardware-inventory");
    EXPECT_TRUE(calls[0].capturesOutput);
    EXPECT_TRUE(calls[0].wait);
    EXPECT_EQ(calls[0].options.timeLimit, kInventoryTimeLimit);
    EXPECT_EQ(calls[0].options.stop, &stop);
}

// A reply is output, exit code and a timed-out flag. Lines printed before a failing exit still
// count ("8.00 GB" is kept). A timeout or 100000 bytes of 0xFF fill no field.
TEST_F(HardwareProcess, WhatTheProcessDidNotAnswerKeepsItsFallback) {
    struct Case {
        const char* name;
        fake::ProcessReply reply;
        const char* cpu;
        const char* memory;
    };
    const Case cases[] = {
        {"it printed nothing", {"", 0, false}, "Unknown", "Unknown"},
        {"it failed after one line", {"memory=8.00 GB\n", 1, false}, "Unknown", "8.00 GB"},
        {"it ran out of time", {"", -1, true}, "Unknown", "Unknown"},
        {"it printed garbage", {std::string(100000, '\xFF'), 0, false}, "Unknown", "Unknown"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fake::setProcessResponder([&c](const fake::ProcessCall&) { return c.reply; });
        const HardwareSummary summary = askHardwareInventory(program, stop);
        EXPECT_EQ(summary.cpuName, c.cpu);
        EXPECT_EQ(summary.gpuName, "Unknown");
        EXPECT_EQ(summary.boardName, "Unknown");
        EXPECT_EQ(summary.memoryText, c.memory);
        EXPECT_EQ(summary.userName, "Ada");
    }
}

// An empty program path starts nothing, and the user name is still read locally.
TEST_F(HardwareProcess, WithoutAProgramNothingIsStarted) {
    const HardwareSummary summary = askHardwareInventory(L"", stop);
    EXPECT_TRUE(fake::processCalls().empty());
    EXPECT_EQ(summary.cpuName, "Unknown");
    EXPECT_EQ(summary.userName, "Ada");
}

}  // namespace
