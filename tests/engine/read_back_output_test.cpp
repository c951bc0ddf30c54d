// The reader of the read-back script's output. The same machine, as Windows PowerShell prints it on an
// English, a German and a French Windows (its own warnings in the display language and the console's code
// page, CRLF or LF, lines of other parts in between), reads the same in every setting; a part that failed, a
// script cut short and values this program does not know read as "cannot tell", never as a guess.
#include <gtest/gtest.h>

#include <string>

#include "catalog/loaded_catalog.h"
#include "engine/read_back_output.h"

namespace {

using enum TweakState;

const std::string kValues =
    "Scheme=Microsoft:PowerPlan\\{8C5E7FDA-E8BF-4A96-9A85-A6E23A8C635C}\r\n"
    "qel-ok=Scheme\r\n"
    "Tcp=Automatic\t\t\r\n"
    "Tcp=InternetCustom\tNormal\tDisabled\r\n"
    "Tcp=Datacenter\tNormal\tDisabled\r\n"
    "Tcp=Internet\tNormal\tEnabled\r\n"
    "qel-ok=Tcp\r\n"
    "Feature=SMB1Protocol\t2\r\n"
    "qel-ok=Feature\r\n"
    "Adapter={4D36E972-E325-11CE-BFC1-08002BE10318}\tDisabled\r\n"
    "Adapter={11111111-2222-3333-4444-555555555555}\tUnsupported\r\n"
    "qel-ok=Adapter\r\n"
    "Package=Microsoft.BingWeather\r\n"
    "Package=Microsoft.WindowsCalculator\r\n"
    "qel-ok=Package\r\n"
    "qel-end\r\n";

// What PowerShell itself adds around the script's lines, in each language: a warning of Get-AppxPackage and the
// echo of an error record, in the console's code page (CP850 for the German umlauts and the French accents).
const std::string kEnglish = "WARNING: The package repository is being updated.\r\n" + kValues;
const std::string kGerman =
    "WARNUNG: Das Paketrepository wird gerade aktualisiert.\r\n"
    "Get-NetAdapter : Der Zugriff wurde verweigert.\r\n"
    "In Zeile:1 Zeichen:42\r\n"
    "+ CategoryInfo          : PermissionDenied: (MSFT_NetAdapter:ROOT/StandardCimv2/MSFT_NetAdapter) [], "
    "CimException\r\n"
    "Energiesparpl\x84ne werden gelesen...\r\n" +
    kValues;
std::string frenchOf(std::string text) {
    // LF alone, as a script run by another host would end its lines.
    std::string lf;
    for (const char c : text) {
        if (c != '\r') {
            lf += c;
        }
    }
    return "AVERTISSEMENT : Le d\x82p\x93t de packages est en cours de mise \x85 jour.\n"
           "+ FullyQualifiedErrorId : Windows System Error 5,Get-NetAdapter (Name=Ethernet)\n" +
           lf;
}
const std::string kFrench = frenchOf(kValues);

const Tweak& record(const char* id) {
    return loadedCatalog().tweaks.at(static_cast<size_t>(loadedCatalog().indexOf(id)));
}

ReadBackReading read(const char* id, const std::string& output) {
    return readingFromScript(readBackOf(record(id)), ScriptOutput(output));
}

struct Expected {
    const char* id;
    TweakState state;
    const char* found;
};
const Expected kMachine[] = {
    {"high_performance_power_plan", Applied, "8c5e7fda-e8bf-4a96-9a85-a6e23a8c635c"},
    {"tcp_autotuning_normal", Applied, "autotuninglevel: normal"},
    {"tcp_ecn_off", NotApplied, "ecncapability: enabled"},  // the Internet template's, not the others'
    {"disable_smbv1", Applied, "SMB1Protocol: Disabled"},
    {"nic_power_management_off", Applied, "{4D36E972-E325-11CE-BFC1-08002BE10318}: Disabled"},
    {"remove_bing_news", Applied, "Microsoft.BingNews: absent"},
    {"remove_bing_weather", NotApplied, "Microsoft.BingWeather: present"},
};

TEST(ReadBackOutput, EveryDisplayLanguageReadsTheSameMachine) {
    for (const auto& [language, output] : {std::pair{"English", kEnglish}, {"German", kGerman}, {"French", kFrench}}) {
        SCOPED_TRACE(language);
        for (const Expected& e : kMachine) {
            const ReadBackReading reading = read(e.id, output);
            EXPECT_TRUE(reading.answered) << e.id;
            EXPECT_EQ(static_cast<int>(reading.state), static_cast<int>(e.state)) << e.id;
            EXPECT_EQ(reading.found(), e.found) << e.id;
        }
    }
}

TEST(ReadBackOutput, APartThatFailedOrAScriptCutShortCannotTell) {
    // The adapters' part printed one adapter, then failed (access denied on the next): only its setting is
    // unknown.
    std::string failed = kEnglish;
    failed.replace(failed.find("qel-ok=Adapter"), 14, "qel-failed=Adapter");
    EXPECT_FALSE(read("nic_power_management_off", failed).answered);
    EXPECT_TRUE(read("tcp_ecn_off", failed).answered);
    // A part that printed both marks failed somewhere; what comes after the end line is no part of the script.
    EXPECT_TRUE(read("disable_smbv1", kEnglish + "qel-failed=Feature\r\n").answered);
    std::string both = kEnglish;
    both.insert(both.find("qel-ok=Feature"), "qel-failed=Feature\r\n");
    EXPECT_FALSE(read("disable_smbv1", both).answered);
    // No end line: PowerShell stopped, or none ran (Wine has none and prints nothing).
    const std::string cut = kEnglish.substr(0, kEnglish.find("qel-end"));
    for (const Expected& e : kMachine) {
        EXPECT_FALSE(read(e.id, cut).answered) << e.id;
        EXPECT_FALSE(read(e.id, "").answered) << e.id;
    }
    // A part that read everything and found nothing: no Store package at all, for certain.
    const ReadBackReading none = read("remove_bing_news", "qel-ok=Package\r\nqel-end\r\n");
    EXPECT_TRUE(none.answered);
    EXPECT_EQ(static_cast<int>(none.state), static_cast<int>(Applied));
}

TEST(ReadBackOutput, ValuesThisProgramDoesNotKnowCannotTell) {
    const auto part = [](const std::string& tag, const std::string& lines) {
        return lines + "qel-ok=" + tag + "\r\nqel-end\r\n";
    };
    struct Case {
        const char* id;
        std::string output;
    } cases[] = {
        {"tcp_autotuning_normal", part("Tcp", "Tcp=Internet\t3\t0\r\n")},  // numbers, not enum names
        {"tcp_autotuning_normal", part("Tcp", "Tcp=Internet\tNormalisiert\tDisabled\r\n")},
        {"tcp_ecn_off", part("Tcp", "Tcp=Automatic\t\t\r\n")},  // no template with a value
        {"disable_smbv1", part("Feature", "Feature=SMB1Protocol\t4\r\n")},  // InstallState 4: unknown
        {"disable_smbv1", part("Feature", "Feature=SMB1Protocol-Client\t1\r\n")},  // another feature only
        {"disable_smbv1", part("Feature", "")},
        {"nic_power_management_off", part("Adapter", "Adapter=Ethernet\tEnabled\r\n")},
        {"nic_power_management_off", part("Adapter", "Adapter={4d36e972-e325-11ce-bfc1-08002be10318}\tAktiviert\r\n")},
        {"high_performance_power_plan", part("Scheme", "Scheme=Microsoft:PowerPlan\\{381b4222}\r\n")},
        {"high_performance_power_plan",
         part("Scheme", "Scheme=Microsoft:PowerPlan\\{381b4222-f694-41f0-9685-ff5bb260df2e}\r\n"
                        "Scheme=Microsoft:PowerPlan\\{8c5e7fda-e8bf-4a96-9a85-a6e23a8c635c}\r\n")},
    };
    for (const Case& c : cases) {
        const ReadBackReading reading = read(c.id, c.output);
        EXPECT_FALSE(reading.answered) << c.id << ": " << c.output;
        EXPECT_EQ(static_cast<int>(reading.state), static_cast<int>(Unknown)) << c.id << ": " << c.output;
    }
}

TEST(ReadBackOutput, TheFeatureStatesAndTheTemplatesRead) {
    struct Case {
        std::string lines;
        TweakState state;
        const char* found;
    } features[] = {
        {"Feature=SMB1Protocol\t1\r\n", NotApplied, "SMB1Protocol: Enabled"},
        {"Feature=smb1protocol\t2\r\n", Applied, "SMB1Protocol: Disabled"},
        {"Feature=SMB1Protocol\t3\r\n", Applied, "SMB1Protocol: Absent"},  // removed with its payload
    };
    for (const Case& c : features) {
        const ReadBackReading reading = read("disable_smbv1", c.lines + "qel-ok=Feature\r\nqel-end\r\n");
        EXPECT_EQ(static_cast<int>(reading.state), static_cast<int>(c.state)) << c.lines;
        EXPECT_EQ(reading.found(), c.found) << c.lines;
    }
    // Without an Internet template, the first template that has a value.
    const ReadBackReading tcp =
        read("tcp_autotuning_normal",
             "Tcp=Automatic\t\t\r\nTcp=Custom\tHighlyRestricted\tDisabled\r\nTcp=Compat\tNormal\tDisabled\r\n"
             "qel-ok=Tcp\r\nqel-end\r\n");
    EXPECT_EQ(tcp.found(), "autotuninglevel: highlyrestricted");
    EXPECT_EQ(static_cast<int>(tcp.state), static_cast<int>(NotApplied));
    // No adapter with the setting at all: read, and nothing here to switch: not applicable on this machine.
    const ReadBackReading adapters =
        read("nic_power_management_off",
             "Adapter={11111111-2222-3333-4444-555555555555}\tUnsupported\r\nqel-ok=Adapter\r\nqel-end\r\n");
    EXPECT_TRUE(adapters.answered);
    EXPECT_EQ(static_cast<int>(adapters.state), static_cast<int>(NotApplicable));
}

TEST(ReadBackOutput, SchemeGuids) {
    EXPECT_TRUE(isSchemeGuid("381b4222-f694-41f0-9685-ff5bb260df2e"));
    EXPECT_TRUE(isSchemeGuid("{8C5E7FDA-E8BF-4A96-9A85-A6E23A8C635C}"));
    EXPECT_FALSE(isSchemeGuid("381b4222-f694-41f0-9685-ff5bb260df2"));
    EXPECT_FALSE(isSchemeGuid("{381b4222-f694-41f0-9685-ff5bb260df2e"));
    EXPECT_FALSE(isSchemeGuid("381b4222xf694-41f0-9685-ff5bb260df2e"));
    const ReadBack scheme = readBackOf(record("gpu_preference_high_perf"));
    EXPECT_EQ(static_cast<int>(schemeReading(scheme, "{381B4222-F694-41F0-9685-FF5BB260DF2E}").state),
              static_cast<int>(NotApplied));
    EXPECT_FALSE(schemeReading(scheme, "Balanced").answered);
}

}  // namespace
