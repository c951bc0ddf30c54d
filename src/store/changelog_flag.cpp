#include "store/changelog_flag.h"

#include "store/data_folder.h"
#include "store/file_io.h"

bool changelogSeen() {
    return fileExists(changelogFlagPath());
}

void writeChangelogFlag() {
    // Written without sharing: nobody reads the marker, only its existence is ever tested.
    writeFileBytes(changelogFlagPath(), kChangelogFlagText, false);
}
