// Links planted in the data folder, as another account (or any program running as the user) can plant them
// in a folder the user may write, for an elevated instance to follow: every data file is written and read
// only as itself. Hard links run on both builds (Wine reports a hard link's second name); symbolic links, the
// native stand-ins for Windows' reparse points (Wine does not report its Unix links as such), run natively.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "engine/restore_point.h"
#include "store/changelog_flag.h"
#include "store/data_folder.h"
#include "store/history_log.h"
#include "store/history_texts.h"
#include "store/pending_selection.h"
#include "store/presets.h"
#include "store/scoped_data_folder.h"

namespace {

enum class LinkKind { Hard, Symbolic };

std::vector<LinkKind> linkKinds() {
#ifdef _WIN32
    return {LinkKind::Hard};
#else
    return {LinkKind::Hard, LinkKind::Symbolic};
#endif
}

const char* nameOf(LinkKind kind) {
    return kind == LinkKind::Hard ? "hard link" : "symbolic link";
}

// A file beside the data folder, and a link to it in the data folder under a data file's name.
class OutsideFile {
public:
    OutsideFile(const ScopedDataFolder& data, const char* linkName, std::string bytes, LinkKind kind)
        : path_(data.folder().parent_path() / (std::string("outside-") + linkName)), bytes_(std::move(bytes)) {
        std::filesystem::create_directories(data.folder());
        std::ofstream(path_, std::ios::binary | std::ios::trunc) << bytes_;
        std::error_code error;
        if (kind == LinkKind::Hard) {
            std::filesystem::create_hard_link(path_, data.file(linkName), error);
        } else {
            std::filesystem::create_symlink(path_, data.file(linkName), error);
        }
        linked_ = !error;
    }
    bool linked() const { return linked_; }
    bool unchanged() const {
        std::ifstream in(path_, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        return in.good() && text.str() == bytes_;
    }

private:
    std::filesystem::path path_;
    std::string bytes_;
    bool linked_ = false;
};

SystemRestoreReply pointMade(const std::wstring&) {
    SystemRestoreReply reply;
    reply.clientFound = true;
    reply.made = true;
    return reply;
}

}  // namespace

TEST(DataFileLinks, NoWriterWritesThroughALinkToAFileOutside) {
    const RestorePointSystem restorePoint{[] { return uint64_t{133000000000000000}; }, pointMade};
    struct Case {
        const char* name;
        std::string outside;
        std::function<void()> write;
    };
    const Case cases[] = {
        {"history.log", "outside bytes\n", [] { appendHistory("id", "Title", "apply"); }},
        {"history.log", fullLog(), [] { appendHistory("id", "Title", "apply"); }},
        {"presets.txt", "outside bytes\n",
         [] {
             EXPECT_FALSE(savePresets({Preset{"Mine", {"a", "b"}}}));
         }},
        {"changelog-v1_1.flag", "outside bytes\n", [] { writeChangelogFlag(); }},
        {"lastrp.dat", "outside bytes\n", [&] { createRestorePoint(L"Before", restorePoint); }},
        {"pending.txt", "outside bytes\n", [] { writePendingSelection({"telemetry_allowtelemetry"}); }},
    };
    for (const LinkKind kind : linkKinds()) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + " as a " + nameOf(kind));
            ScopedDataFolder data;
            const OutsideFile outside(data, c.name, c.outside, kind);
            ASSERT_TRUE(outside.linked());
            c.write();
            EXPECT_TRUE(outside.unchanged()) << "the file outside was written through the link";
            EXPECT_TRUE(std::filesystem::is_symlink(data.file(c.name)) || kind == LinkKind::Hard);
        }
    }
}

TEST(DataFileLinks, NoReaderReadsThroughALinkAndThePendingFileOutsideStays) {
    for (const LinkKind kind : linkKinds()) {
        SCOPED_TRACE(nameOf(kind));
        ScopedDataFolder data;
        const OutsideFile pending(data, "pending.txt", "telemetry_allowtelemetry\n", kind);
        const OutsideFile presets(data, "presets.txt", "Planted\ttelemetry_allowtelemetry\n", kind);
        const OutsideFile history(data, "history.log", "2024-05-01 09:07:03\tplanted\tPlanted\tapply\n", kind);
        ASSERT_TRUE(pending.linked() && presets.linked() && history.linked());

        EXPECT_TRUE(takePendingSelection().empty());
        const LoadedPresets loaded = loadPresets();
        EXPECT_TRUE(loaded.presets.empty());
        EXPECT_FALSE(loaded.readable) << "a linked presets file is there, but not to be read or replaced";
        EXPECT_TRUE(readHistory(400).empty());
        EXPECT_TRUE(pending.unchanged() && presets.unchanged() && history.unchanged());
    }
}

#ifndef _WIN32
TEST(DataFileLinks, ADataFolderThatIsALinkIsNoDataFolder) {
    ScopedDataFolder data;
    const std::filesystem::path elsewhere = data.folder().parent_path() / "elsewhere";
    std::filesystem::create_directories(elsewhere);
    std::filesystem::create_directory_symlink(elsewhere, data.folder());

    EXPECT_EQ(dataFolder(), L"");
    EXPECT_FALSE(hasDataFolder());
    appendHistory("id", "Title", "apply");
    EXPECT_FALSE(savePresets({Preset{"Mine", {"a"}}}));
    writeChangelogFlag();
    writePendingSelection({"telemetry_allowtelemetry"});
    EXPECT_TRUE(std::filesystem::is_empty(elsewhere));
}
#endif
