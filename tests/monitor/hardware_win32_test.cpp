// The hardware inventory on Wine's real WMI, checked against what Wine's own wmic reports, and COM left the
// way the inventory found it.
#include <windows.h>

#include <objbase.h>

#include <gtest/gtest.h>

#include <cstring>
#include <regex>
#include <string>

#include "engine/command_runner.h"
#include "monitor/hardware.h"

namespace {

// The value under the heading of `wmic PATH get PROPERTY`. Piped, wmic writes UTF-16; its columns are
// padded with blanks, which are not part of the value.
std::string askWmic(const std::wstring& arguments) {
    std::string output;
    const std::wstring wmic = systemDirectory() + L"\\wbem\\wmic.exe";
    ProcessOptions options;
    options.timeLimit = std::chrono::minutes(2);
    if (runProcess(wmic, arguments, &output, true, options) != 0) {
        return {};
    }
    std::wstring text(output.size() / 2, L'\0');
    memcpy(text.data(), output.data(), text.size() * sizeof(wchar_t));
    if (!text.empty() && text[0] == 0xFEFF) {
        text.erase(0, 1);
    }
    // The second non-empty line holds the first row.
    int line = 0;
    size_t at = 0;
    while (at < text.size()) {
        size_t end = text.find_first_of(L"\r\n", at);
        if (end == std::wstring::npos) {
            end = text.size();
        }
        std::wstring row = text.substr(at, end - at);
        while (!row.empty() && row.back() == L' ') {
            row.pop_back();
        }
        if (!row.empty() && ++line == 2) {
            std::string utf8(static_cast<size_t>(WideCharToMultiByte(
                                 CP_UTF8, 0, row.data(), static_cast<int>(row.size()), nullptr, 0, nullptr, nullptr)),
                             '\0');
            WideCharToMultiByte(CP_UTF8, 0, row.data(), static_cast<int>(row.size()), utf8.data(),
                                static_cast<int>(utf8.size()), nullptr, nullptr);
            return utf8;
        }
        at = end + 1;
    }
    return {};
}

TEST(HardwareOnWine, NamesComeFromWmiAndMemoryIsInGigabytes) {
    const std::string processor = askWmic(L"cpu get name");
    ASSERT_FALSE(processor.empty()) << "wmic gave no processor name";

    const HardwareSummary summary = queryHardware();

    EXPECT_EQ(summary.cpuName, processor);
    EXPECT_EQ(summary.gpuName, askWmic(L"path Win32_VideoController get name"));
    EXPECT_EQ(summary.boardName, askWmic(L"path Win32_BaseBoard get product"));
    EXPECT_TRUE(std::regex_match(summary.memoryText, std::regex("[0-9]+\\.[0-9]{2} GB"))) << summary.memoryText;
    EXPECT_NE(summary.userName, "User");
    EXPECT_FALSE(summary.userName.empty());
}

TEST(HardwareOnWine, LeavesTheThreadFreeForASingleThreadedApartment) {
    queryHardware();
    // The logo loader comes next on this thread and asks for a single-threaded apartment: a multithreaded
    // one left behind would refuse it.
    const HRESULT com = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    EXPECT_EQ(com, S_OK);
    if (SUCCEEDED(com)) {
        CoUninitialize();
    }
}

}  // namespace
