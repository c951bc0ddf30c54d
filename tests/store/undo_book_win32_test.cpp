// The undo records through the real Windows file and security API under Wine: the machine-wide folder is
// made by this (elevated) process and then trusted, and a record file that another name links to is
// replaced, never written through. (Wine gives every file the prefix's one user as owner, so a folder of
// another owner is shown with the native stand-ins.)
#include <windows.h>

#include <gtest/gtest.h>

#include "store/scoped_data_folder.h"
#include "store/undo_book.h"
#include "store/undo_entries.h"
#include "store/undo_book_helpers.h"

namespace {

UndoEntry userValue(const char* id) {
    return tweakValue(id, RegistryHive::HKCU, {1, 0, 0, 0});
}

TEST(UndoBookOnWine, TheMachineFolderIsMadeProtectedAndTrusted) {
    ScopedDataFolder data;
    const MachineFolder folder = machineDataFolder(false);
    DeleteFileW(machineUndoRecordPath(folder).c_str());
    RemoveDirectoryW(folder.path.c_str());
    ASSERT_EQ(machineDataFolder(false).trust, FolderTrust::Missing);

    UndoBook book = UndoBook::open();
    const UndoEntry machineValue = tweakValue("disable_llmnr", RegistryHive::HKLM);
    ASSERT_EQ(keep(book, {machineValue}, true), UndoBookProblem::None);
    EXPECT_EQ(machineDataFolder(false).trust, FolderTrust::Trusted);
    EXPECT_EQ(entriesOf(UndoBook::open(), "disable_llmnr"), std::vector<UndoEntry>{machineValue});
    DeleteFileW(machineUndoRecordPath(folder).c_str());
}

// A record file with a second name (a hard link planted by someone who could not write it themselves) is
// neither believed nor written: the records it holds are not used, no record is added, and the file the other
// name points at stays as it was.
TEST(UndoBookOnWine, ARecordFileLinkedFromElsewhereIsNeitherReadNorWritten) {
    ScopedDataFolder data;
    {
        UndoBook book = UndoBook::open();
        ASSERT_EQ(keep(book, {userValue("menu_show_delay")}, false), UndoBookProblem::None);
    }
    const std::string before = data.read("undo.txt");
    const std::wstring other = (data.folder() / "other-name.txt").wstring();
    ASSERT_TRUE(CreateHardLinkW(other.c_str(), (data.folder() / "undo.txt").wstring().c_str(), nullptr));

    UndoBook book = UndoBook::open();
    EXPECT_FALSE(book.has("menu_show_delay"));
    EXPECT_EQ(keep(book, {userValue("tailored_experiences")}, false), UndoBookProblem::UserFileUnreadable);
    EXPECT_EQ(data.read("other-name.txt"), before) << "the file the other name points at is untouched";
    EXPECT_EQ(data.read("undo.txt"), before);
}

}  // namespace
