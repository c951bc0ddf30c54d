// The readers of what the system tools print, over samples of their English output as Windows 10 and 11 print
// it (CRLF line ends, padded columns), and of output they must not mistake for an answer: another language,
// an error, nothing at all.
#include <gtest/gtest.h>

#include "engine/read_back_output.h"

namespace {

TEST(ReadBackOutput, ActiveScheme) {
    struct Case {
        const char* output;
        std::optional<std::string> scheme;
    } cases[] = {
        {"Power Scheme GUID: 381b4222-f694-41f0-9685-ff5bb260df2e  (Balanced)\r\n",
         "381b4222-f694-41f0-9685-ff5bb260df2e"},
        {"Power Scheme GUID: 8C5E7FDA-E8BF-4A96-9A85-A6E23A8C635C  (High performance)\r\n",
         "8c5e7fda-e8bf-4a96-9a85-a6e23a8c635c"},
        // The GUID is the answer in every language.
        {"GUID des Energieschemas: a1841308-3541-4fab-bc81-f71556f20b4a  (Energiesparmodus)\r\n",
         "a1841308-3541-4fab-bc81-f71556f20b4a"},
        {"", std::nullopt},
        {"Invalid Parameters -- try \"/?\" for help\r\n", std::nullopt},
        {"Power Scheme GUID: 381b4222-f694-41f0-9685-ff5bb260df2  (cut short)\r\n", std::nullopt},
        {"Power Scheme GUID: 381b4222-f694-41f0-9685-ff5bb260df2e0  (one digit too many)\r\n", std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(parseActiveScheme(c.output), c.scheme) << c.output;
    }
}

TEST(ReadBackOutput, TaskStatus) {
    const char* const kTask = "\\Microsoft\\Windows\\Application Experience\\ProgramDataUpdater";
    struct Case {
        const char* output;
        std::optional<std::string> status;
    } cases[] = {
        {"\r\n\"\\Microsoft\\Windows\\Application Experience\\ProgramDataUpdater\",\"N/A\",\"Ready\"\r\n", "Ready"},
        {"\"\\Microsoft\\Windows\\Application Experience\\ProgramDataUpdater\",\"2/14/2026 3:00:00 "
         "AM\",\"Disabled\"\r\n",
         "Disabled"},
        {"\"\\microsoft\\windows\\application experience\\programdataupdater\",\"N/A\",\"Running\"", "Running"},
        // Another language's status, another task's line, an error, nothing.
        {"\"\\Microsoft\\Windows\\Application Experience\\ProgramDataUpdater\",\"N/A\",\"Bereit\"\r\n", std::nullopt},
        {"\"\\Microsoft\\Windows\\Other\",\"N/A\",\"Ready\"\r\n", std::nullopt},
        {"ERROR: The system cannot find the file specified.\r\n", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(parseTaskStatus(c.output, kTask), c.status) << c.output;
    }
}

TEST(ReadBackOutput, TcpGlobalRows) {
    const char* const kWindows11 =
        "Querying active state...\r\n\r\nTCP Global Parameters\r\n----------------------------------------------\r\n"
        "Receive-Side Scaling State          : enabled\r\n"
        "Receive Window Auto-Tuning Level    : normal\r\n"
        "Add-On Congestion Control Provider  : default\r\n"
        "ECN Capability                      : disabled\r\n"
        "RFC 1323 Timestamps                 : disabled\r\n"
        "Initial RTO                         : 1000\r\n"
        "Receive Segment Coalescing State    : enabled\r\n"
        "Non Sack Rtt Resiliency             : disabled\r\n"
        "Max SYN Retransmissions             : 4\r\n"
        "Fast Open                           : enabled\r\n"
        "Fast Open Fallback                  : enabled\r\n"
        "HyStart                             : enabled\r\n"
        "Proportional Rate Reduction         : enabled\r\n"
        "Pacing Profile                      : off\r\n\r\n";
    const char* const kWindows10 =
        "Querying active state...\r\n\r\nTCP Global Parameters\r\n----------------------------------------------\r\n"
        "Receive-Side Scaling State          : enabled\r\nChimney Offload State               : disabled\r\n"
        "NetDMA State                        : disabled\r\nDirect Cache Access (DCA)           : disabled\r\n"
        "Receive Window Auto-Tuning Level : highlyrestricted\r\n"
        "Add-On Congestion Control Provider  : none\r\nECN Capability:Enabled\r\n";
    const char* const kGerman =
        "Aktiver Status wird abgefragt...\r\n\r\nTCP-globale Parameter\r\n"
        "Zustand der empfangsseitigen Skalierung : enabled\r\n"
        "Autom. Optimierungsgrad Empfangsfenster : normal\r\nECN-Funktion                            : disabled\r\n";
    EXPECT_EQ(parseTcpGlobalRow(kWindows11, "Receive Window Auto-Tuning Level"), "normal");
    EXPECT_EQ(parseTcpGlobalRow(kWindows11, "ECN Capability"), "disabled");
    EXPECT_EQ(parseTcpGlobalRow(kWindows10, "Receive Window Auto-Tuning Level"), "highlyrestricted");
    EXPECT_EQ(parseTcpGlobalRow(kWindows10, "ECN Capability"), "enabled");
    EXPECT_EQ(parseTcpGlobalRow(kGerman, "Receive Window Auto-Tuning Level"), std::nullopt);
    EXPECT_EQ(parseTcpGlobalRow(kGerman, "ECN Capability"), std::nullopt);
    EXPECT_EQ(parseTcpGlobalRow("", "ECN Capability"), std::nullopt);
    EXPECT_EQ(parseTcpGlobalRow("ECN Capability :   \r\n", "ECN Capability"), std::nullopt);
}

TEST(ReadBackOutput, ScriptLinesCountOnlyWhenTheScriptReachedItsEnd) {
    using Lines = std::optional<std::vector<std::string>>;
    EXPECT_EQ(parseTaggedLines("Package=Microsoft.BingNews\r\nPackage=Clipchamp.Clipchamp\r\nqel-end\r\n", "Package"),
              (Lines{{"Microsoft.BingNews", "Clipchamp.Clipchamp"}}));
    EXPECT_EQ(parseTaggedLines("qel-end\r\n", "Package"), Lines{std::vector<std::string>{}}) << "none, for certain";
    // A PowerShell that printed nothing (as Wine's does), or stopped at an error half-way.
    EXPECT_EQ(parseTaggedLines("", "Package"), std::nullopt);
    EXPECT_EQ(parseTaggedLines("Package=Microsoft.BingNews\r\nGet-AppxPackage : Access is denied.\r\n", "Package"),
              std::nullopt);
    EXPECT_EQ(parseTaggedLines("State=Disabled\r\nNotState=Enabled\r\nqel-end", "State"), (Lines{{"Disabled"}}));
    EXPECT_EQ(parseTaggedLines("Adapter={4d36e972-e325-11ce-bfc1-08002be10318}\tEnabled\r\nqel-end\r\n", "Adapter"),
              (Lines{{"{4d36e972-e325-11ce-bfc1-08002be10318}\tEnabled"}}));
}

}  // namespace
