// Search and filtering of the catalog: which records the content area lists.
#pragma once

#include <string_view>
#include <vector>

#include "catalog/tweak.h"

inline constexpr int kNoCategoryFilter = -1;

// Rewrites `out` with the indices of the records to list, in catalog order. With search text (UTF-8, not
// empty): every record whose "title description id category" contains the text, ASCII letters compared
// case-insensitively, whatever the filter. Without it: the records of the filter's category, or none
// when there is no filter.
void filterTweaks(const std::vector<Tweak>& tweaks, std::string_view searchText, int categoryFilter,
                  std::vector<int>& out);
