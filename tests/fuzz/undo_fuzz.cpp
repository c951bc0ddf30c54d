// Any undo record file, as a hand edit, another program or a damaged disk may leave it: every line either
// reads as an entry or is counted as skipped, and the entries that read are written back and read again
// exactly, so a rewrite never changes what a revert would put back. What each file may give is only ever of
// that file's kind.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "fuzz/fuzz_check.h"
#include "store/undo_origin.h"
#include "store/undo_record.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const ParsedUndoText parsed = parseUndoText(text);
    if (parsed.otherVersion) {
        FUZZ_CHECK(parsed.entries.empty());
    }
    const std::string written = formatUndoText(parsed.entries);
    const ParsedUndoText again = parseUndoText(written);
    FUZZ_CHECK(again.skippedLines == 0);
    FUZZ_CHECK(again.entries == parsed.entries);
    FUZZ_CHECK(formatUndoText(again.entries) == written);
    for (const UndoOrigin origin : {UndoOrigin::UserFile, UndoOrigin::MachineFile}) {
        const std::vector<UndoEntry> believed = believableEntries(parsed.entries, origin);
        FUZZ_CHECK(believed.size() <= parsed.entries.size());
        for (const UndoEntry& e : believed) {
            FUZZ_CHECK(originOf(e) == origin);
        }
    }

    // The same text as a book of records (this version's, or the first version's converted): written and
    // read again, the same records, holds and all.
    const ParsedUndoRecords records = parseUndoRecords(text);
    if (records.otherVersion) {
        FUZZ_CHECK(records.records.empty());
    }
    const std::string book = formatUndoRecords(records.records);
    const ParsedUndoRecords reread = parseUndoRecords(book);
    FUZZ_CHECK(reread.skippedLines == 0);
    FUZZ_CHECK(reread.records == records.records);
    FUZZ_CHECK(formatUndoRecords(reread.records) == book);
    // Believed from either file: only that file's kind of record, each still held.
    for (const UndoOrigin origin : {UndoOrigin::UserFile, UndoOrigin::MachineFile}) {
        const std::vector<UndoRecord> believed = believableRecords(records.records, origin);
        FUZZ_CHECK(believed.size() <= records.records.size());
        for (const UndoRecord& r : believed) {
            FUZZ_CHECK(originOf(r.prior) == origin && !r.holds.empty());
        }
    }
    return 0;
}
