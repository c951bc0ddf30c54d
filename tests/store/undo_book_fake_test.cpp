// The two undo record files as one book, on the host file system: records split by value between the user's
// and the machine's file, the first record kept, and files that are damaged, huge, foreign or linked never
// cost the records already in them.
#include <gtest/gtest.h>

#include <filesystem>

#include "fakes/fake_machine_folder.h"
#include "store/scoped_data_folder.h"
#include "store/undo_book.h"
#include "store/undo_book_helpers.h"

namespace {

UndoEntry userValue(const char* id, uint8_t byte) {
    return {id, "2026-12-13 09:07:03",
            PriorRegistryValue{RegistryHive::HKCU, "Software\\Qel", "V", 2, true, 4, {byte, 0, 0, 0}}};
}
UndoEntry machineValue(const char* id) {
    return {id, "2026-12-13 09:07:03", PriorRegistryValue{RegistryHive::HKLM, "SOFTWARE\\Qel", "V", 1, false, 0, {}}};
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

TEST_F(Book, AFolderOfAnotherOwnerOrALinkIsNeitherReadNorWritten) {
    {
        UndoBook book = UndoBook::open();
        ASSERT_EQ(keep(book, {machineValue("disable_llmnr")}, true), UndoBookProblem::None);
    }
    const std::string before = readMachineFile();

    fake::setMachineFolderForeign(true);  // someone else's folder now: its records could be anyone's
    UndoBook foreign = UndoBook::open();
    EXPECT_FALSE(foreign.has("disable_llmnr"));
    EXPECT_EQ(keep(foreign, {machineValue("enable_doh")}, true), UndoBookProblem::MachineFolderUntrusted);
    EXPECT_EQ(readMachineFile(), before);
    fake::setMachineFolderForeign(false);

    // A link in place of the folder points somewhere a standard user chose: it is not the folder.
    const std::filesystem::path elsewhere = data.folder().parent_path() / "elsewhere";
    std::filesystem::rename(machineFolder(), elsewhere);
    std::filesystem::create_directory_symlink(elsewhere, machineFolder());
    UndoBook linked = UndoBook::open();
    EXPECT_FALSE(linked.has("disable_llmnr"));
    EXPECT_EQ(keep(linked, {machineValue("enable_doh")}, true), UndoBookProblem::MachineFolderUntrusted);
    EXPECT_EQ(fake::protectedFolderCreations(), 1);
}

TEST_F(Book, AHugeOrLaterFileIsLeftWholeAndTakesNoRecord) {
    for (const bool huge : {true, false}) {
        SCOPED_TRACE(huge ? "huge" : "later version");
        const std::string existing =
            "qel-undo 1\nreg\tmenu_show_delay\tT\tHKCU\tSoftware\\Qel\tV\t2\tpresent\t4\t01000000\n";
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
    data.write("undo.txt",
               "qel-undo 1\n"
               "reg\tmenu_show_delay\tT\tHKCU\tSoftware\\Qel\tV\t2\tpresent\t4\t01000000\n"
               "reg\tbroken\t\x01\x02\n"
               "reg\tfeedback_notifications\tT\tHKCU\tSoftware\\Qel\tW\t2\tabsent\t0\t\n");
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

}  // namespace
