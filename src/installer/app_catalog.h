// The 22 applications the installer offers, in display order. Entries of one category stand together, so
// the page draws each heading once: Browsers, Developer, Media, Comms, Gaming, Utilities.
#pragma once

#include <string>
#include <vector>

struct AppEntry {
    std::string key;          // short lower-case key, kept with the entry, never shown
    std::string displayName;  // the name on the card
    std::string category;     // the heading the card stands under
    std::string wingetId;     // handed to "winget install" and looked for in "winget list"
    std::string description;  // the line under the name
};

using AppCatalog = std::vector<AppEntry>;

// Built on first use (the UI thread and an install worker may both be first) and never changed after.
const AppCatalog& appCatalog();
