// The two undo record files as one book, on the host file system: records split by value between the user's
// and the machine's file, the first record kept, and files that are damaged, huge, foreign or linked never
// cost the records already in them.
#include <gtest/gtest.h>

#include <filesystem>

#include "fakes/fake_machine_folder.h"
#include "store/scoped_data_folder.h"
#include "store/undo_book.h"
#include "store/undo_entries.h"
#include "store/undo_book_helpers.h"

namespace {

UndoEntry userValue(const char* id, uint8_t byte) {
    return tweakValue(id, RegistryHive::HKCU, {byte, 0, 0, 0});
}
UndoEntry machineValue(const char* id) {
    return tweakValue(id, RegistryHive::HKLM);
}

class Book : public ::testing::Test {
protected:
    Book() { fake::resetMachineFolder(); }
    ~Book() override { fake::resetMachineFolder(); }

    std::filesystem::path machineFolder() const { return data.folder().parent_path() / "ProgramData" / "QelRuzideruz"; }
    std::filesystem::path machineFile() const { return machineFolder() / "undo.txt"; }
    std::string readMachineFile() const {
        std::ifstream in(machineFile(), std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }

    ScopedDataFolder data;
};

TEST_F(Book, ARecordIsSplitByValueAndReadBackWhole) {
    UndoBook book = UndoBook::open();
    EXPECT_FALSE(book.has("disable_gamedvr"));
    const std::vector<UndoEntry> record = {userValue("disable_gamedvr", 1), machineValue("disable_gamedvr")};
    ASSERT_EQ(keep(book, record, true), UndoBookProblem::None);
    EXPECT_EQ(fake::protectedFolderCreations(), 1) << "made by the elevated process, protected";

    EXPECT_NE(data.read("undo.txt").find("HKCU"), std::string::npos);
    EXPECT_EQ(data.read("undo.txt").find("HKLM"), std::string::npos);
    EXPECT_NE(readMachineFile().find("HKLM"), std::string::npos);
    EXPECT_EQ(readMachineFile().find("HKCU"), std::string::npos);

    const UndoBook again = UndoBook::open();
    EXPECT_EQ(entriesOf(again, "disable_gamedvr"), record);
    EXPECT_EQ(again.takenAt("disable_gamedvr"), "2026-12-13 09:07:03");

    UndoBook dropper = UndoBook::open();
    ASSERT_EQ(drop(dropper, "disable_gamedvr"), UndoBookProblem::None);
    EXPECT_FALSE(UndoBook::open().has("disable_gamedvr"));
}

TEST_F(Book, WithoutRightsTheMachineFolderIsNeverCreated) {
    UndoBook book = UndoBook::open();
    EXPECT_EQ(keep(book, {machineValue("disable_llmnr")}, false), UndoBookProblem::MachineFolderMissing);
    EXPECT_FALSE(std::filesystem::exists(machineFolder()));
    EXPECT_EQ(keep(book, {userValue("menu_show_delay", 1)}, false), UndoBookProblem::None)
        << "the user's own values need no machine folder";
}

// Without rights, a folder that others may change (someone else's, one anybody may write, a record file that
// is not the administrators' own, a link) is neither read nor written, and nothing is done about it.
TEST_F(Book, WithoutRightsAFolderOthersMayChangeIsNeitherReadNorWritten) {
    {
        UndoBook book = UndoBook::open();
        ASSERT_EQ(keep(book, {machineValue("disable_llmnr")}, true), UndoBookProblem::None);
    }
    const std::string before = readMachineFile();
    const struct {
        const char* what;
        void (*arrange)();
    } cases[] = {
        {"someone else's folder", [] { fake::setMachineFolderForeign(true); }},
        {"a folder Users may write",
         [] { fake::setMachineFolderSecurity(fake::securityGranting(SidKind::Administrators, SidKind::Other, 0x6)); }},
        {"a record file of the user's",
         [] { fake::setMachineRecordFileSecurity(fake::securityGranting(SidKind::Other, SidKind::Other, 0)); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fake::resetMachineFolder();
        c.arrange();
        UndoBook book = UndoBook::open();
        EXPECT_FALSE(book.has("disable_llmnr")) << "its records could be anyone's";
        EXPECT_EQ(keep(book, {machineValue("enable_doh")}, false), UndoBookProblem::MachineFolderUntrusted);
        EXPECT_EQ(readMachineFile(), before);
        EXPECT_EQ(fake::protectedFolderCreations(), 0);
    }
    fake::resetMachineFolder();

    // A link in place of the folder points somewhere a standard user chose: it is not the folder.
    const std::filesystem::path elsewhere = data.folder().parent_path() / "elsewhere";
    std::filesystem::rename(machineFolder(), elsewhere);
    std::filesystem::create_directory_symlink(elsewhere, machineFolder());
    UndoBook linked = UndoBook::open();
    EXPECT_FALSE(linked.has("disable_llmnr"));
    EXPECT_EQ(keep(linked, {machineValue("enable_doh")}, false), UndoBookProblem::MachineFolderUntrusted);
    EXPECT_TRUE(std::filesystem::is_symlink(machineFolder()));
}

// Elevated, whatever stands in the folder's place and may not be trusted (a file, a link, a folder of someone
// else's, one that others may write) is moved aside whole under a dated name, never deleted, and the folder is
// made anew with the protected descriptor; the batch says so once. A standard user can no longer block every
// machine-wide apply by making the folder first.
TEST_F(Book, ElevatedWhatStandsInTheFoldersPlaceIsMovedAsideAndTheFolderMadeAgain) {
    const struct {
        const char* what;
        void (*arrange)(const std::filesystem::path& folder);
    } cases[] = {
        {"a file", [](const std::filesystem::path& folder) { std::ofstream(folder) << "squatted"; }},
        {"someone else's folder",
         [](const std::filesystem::path& folder) {
             std::filesystem::create_directories(folder);
             std::ofstream(folder / "undo.txt") << "planted";
             fake::setMachineFolderForeign(true);
         }},
        {"a folder Users may write",
         [](const std::filesystem::path& folder) {
             std::filesystem::create_directories(folder);
             std::ofstream(folder / "undo.txt") << "planted";
             fake::setMachineFolderSecurity(fake::securityGranting(SidKind::Administrators, SidKind::Other, 0x2));
         }},
        {"a link", [](const std::filesystem::path& folder) {
             std::filesystem::create_directory_symlink(folder.parent_path(), folder);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fake::resetMachineFolder();
        std::filesystem::remove_all(machineFolder().parent_path());
        std::filesystem::create_directories(machineFolder().parent_path());
        c.arrange(machineFolder());

        UndoBook book = UndoBook::open();
        EXPECT_TRUE(book.machineFolderNotice().empty());
        ASSERT_EQ(keep(book, {machineValue("disable_llmnr")}, true), UndoBookProblem::None);
        EXPECT_EQ(fake::protectedFolderCreations(), 1);
        EXPECT_TRUE(std::filesystem::is_directory(machineFolder()) && !std::filesystem::is_symlink(machineFolder()));
        EXPECT_EQ(entriesOf(UndoBook::open(), "disable_llmnr"), std::vector<UndoEntry>{machineValue("disable_llmnr")});

        // Kept whole under a dated name beside it, and said once.
        std::vector<std::string> moved;
        for (const auto& entry : std::filesystem::directory_iterator(machineFolder().parent_path())) {
            const std::string name = entry.path().filename().string();
            if (name.starts_with("QelRuzideruz.moved-")) {
                moved.push_back(name);
            }
        }
        ASSERT_EQ(moved.size(), 1u);
        EXPECT_EQ(moved.front().size(), std::string("QelRuzideruz.moved-20261213-090703").size()) << moved.front();
        EXPECT_NE(book.machineFolderNotice().find(moved.front()), std::string::npos) << book.machineFolderNotice();
        ASSERT_EQ(keep(book, {machineValue("enable_doh")}, true), UndoBookProblem::None);
        EXPECT_EQ(fake::protectedFolderCreations(), 1) << "the folder made once is trusted from then on";
    }
}

TEST_F(Book, AHugeOrLaterFileIsLeftWholeAndTakesNoRecord) {
    for (const bool huge : {true, false}) {
        SCOPED_TRACE(huge ? "huge" : "later version");
        const std::string existing = formatUndoText({userValue("menu_show_delay", 1)});
        if (huge) {
            data.writeSparse("undo.txt", kUndoFileMaxBytes + 1, existing.substr(11));
        } else {
            data.write("undo.txt", "qel-undo 3\n" + existing.substr(11));
        }
        const uintmax_t size = data.size("undo.txt");
        UndoBook book = UndoBook::open();
        EXPECT_EQ(keep(book, {userValue("tailored_experiences", 1)}, true), UndoBookProblem::UserFileUnreadable);
        EXPECT_EQ(drop(book, "menu_show_delay"), UndoBookProblem::None);
        EXPECT_EQ(data.size("undo.txt"), size) << "nothing read, so nothing written";
    }
}

TEST_F(Book, ADamagedLineCostsOnlyItselfAndGoesAtTheNextWrite) {
    data.write("undo.txt", formatUndoText({userValue("menu_show_delay", 1)}) + "reg\tbroken\t\x01\x02\n" +
                               formatUndoText({tweakValue("feedback_notifications", RegistryHive::HKCU)}).substr(11));
    UndoBook book = UndoBook::open();
    EXPECT_TRUE(book.has("menu_show_delay"));
    EXPECT_TRUE(book.has("feedback_notifications"));
    ASSERT_EQ(keep(book, {userValue("tailored_experiences", 7)}, false), UndoBookProblem::None);
    const std::string text = data.read("undo.txt");
    EXPECT_EQ(text.find("broken"), std::string::npos);
    const UndoBook again = UndoBook::open();
    for (const char* id : {"menu_show_delay", "feedback_notifications", "tailored_experiences"}) {
        EXPECT_TRUE(again.has(id)) << id;
    }
}

// Lines an unelevated program of the user wrote into the per-user file, for an elevated revert to act on:
// a machine-wide value of another type, a service, an optional feature switched on. None of them counts, so
// the next apply takes the real record, and the next write of the file leaves them out. Likewise a per-user
// value in the machine-wide file.
TEST_F(Book, LinesAFileMayNotHoldNeverStandInForARecord) {
    UndoEntry planted = machineValue("telemetry_allowtelemetry");
    auto& value = std::get<PriorRegistryValue>(planted.prior);
    value.present = true;
    value.type = 1;
    value.bytes = {'P', 0, 'L', 0, 'A', 0, 'N', 0, 'T', 0, 'E', 0, 'D', 0, 0, 0};
    const UndoEntry smb1{"disable_smbv1", "2026-12-13 09:07:03", PriorSetting{"feature", "SMB1Protocol", "Enabled"}};
    const UndoEntry service{"diagtrack_service", "2026-12-13 09:07:03", PriorService{"DiagTrack", 2, false}};
    const UndoEntry own = userValue("menu_show_delay", 1);
    data.write("undo.txt", formatUndoText({planted, smb1, service, own}));

    UndoBook book = UndoBook::open();
    EXPECT_FALSE(book.has("telemetry_allowtelemetry"));
    EXPECT_FALSE(book.has("disable_smbv1"));
    EXPECT_FALSE(book.has("diagtrack_service"));
    EXPECT_EQ(entriesOf(book, "menu_show_delay"), std::vector<UndoEntry>{own});

    const UndoEntry real = machineValue("telemetry_allowtelemetry");
    ASSERT_EQ(keep(book, {real, userValue("tailored_experiences", 1)}, true), UndoBookProblem::None);
    EXPECT_EQ(entriesOf(UndoBook::open(), "telemetry_allowtelemetry"), std::vector<UndoEntry>{real});
    EXPECT_EQ(data.read("undo.txt").find("PLANTED"), std::string::npos);
    EXPECT_EQ(data.read("undo.txt").find("SMB1"), std::string::npos);

    // The account's own value in the machine-wide file is just as foreign there.
    std::ofstream(machineFile(), std::ios::binary | std::ios::app) << formatUndoText({userValue("feedback_notifications", 9)}).substr(11);
    EXPECT_FALSE(UndoBook::open().has("feedback_notifications"));
}

}  // namespace
