#include "catalog/search.h"

#include <string>

namespace {

// Byte by byte, ASCII only: bytes of multi-byte UTF-8 sequences are left as they are.
void lowerAscii(std::string& text) {
    for (char& c : text) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
}

}  // namespace

void filterTweaks(const std::vector<Tweak>& tweaks, std::string_view searchText, int categoryFilter,
                  std::vector<int>& out) {
    out.clear();
    const bool searching = !searchText.empty();
    if (!searching && categoryFilter == kNoCategoryFilter) {
        return;
    }
    if (!searching) {
        for (size_t i = 0; i < tweaks.size(); ++i) {
            if (static_cast<int>(tweaks[i].category) == categoryFilter) {
                out.push_back(static_cast<int>(i));
            }
        }
        return;
    }

    std::string needle(searchText);
    lowerAscii(needle);
    // One buffer for every record's searched text; it grows to the longest and is then reused.
    std::string haystack;
    for (size_t i = 0; i < tweaks.size(); ++i) {
        const Tweak& t = tweaks[i];
        haystack.assign(t.title);
        haystack += ' ';
        haystack += t.description;
        haystack += ' ';
        haystack += t.id;
        haystack += ' ';
        haystack += categoryName(t.category);
        lowerAscii(haystack);
        if (haystack.find(needle) != std::string::npos) {
            out.push_back(static_cast<int>(i));
        }
    }
}
