#include "app/keyboard_focus.h"

#include <algorithm>

namespace {

bool intersects(const FocusStop& s, const ScrollView& v) {
    return s.max.y > v.min.y && s.min.y < v.max.y && s.max.x > v.min.x && s.min.x < v.max.x;
}

// Stops the Tab key may reach: inside the overlay while one is up, else all.
bool reachable(const FocusStop& s, bool modal) {
    return !modal || (s.flags & control::kModal) != 0;
}

}  // namespace

std::vector<int> KeyboardFocus::rowStops(const FocusChain& chain, int list, int row) {
    std::vector<int> out;
    for (size_t i = 0; i < chain.stops.size(); ++i) {
        if (chain.stops[i].list == list && chain.stops[i].row == row) {
            out.push_back(static_cast<int>(i));
        }
    }
    return out;
}

int KeyboardFocus::currentRow(const FocusChain& chain, int list) const {
    const int f = chain.find(focused_);
    if (f >= 0 && chain.stops[static_cast<size_t>(f)].list == list) {
        return chain.stops[static_cast<size_t>(f)].row;
    }
    const ImGuiID id = chain.lists[static_cast<size_t>(list)].id;
    for (const auto& [listId, row] : listRows_) {
        if (listId == id && !rowStops(chain, list, row).empty()) {
            return row;
        }
    }
    // Never focused: the first row in sight, so that Tab does not jump back to the top of a scrolled list.
    const int view = chain.lists[static_cast<size_t>(list)].view;
    int first = -1;
    for (const FocusStop& s : chain.stops) {
        if (s.list != list) {
            continue;
        }
        if (first < 0) {
            first = s.row;
        }
        if (view < 0 || intersects(s, chain.views[static_cast<size_t>(view)])) {
            return s.row;
        }
    }
    return first;
}

std::vector<int> KeyboardFocus::tabOrder(const FocusChain& chain) const {
    const bool modal = chain.hasModal();
    std::vector<int> rows(chain.lists.size(), -2);
    std::vector<int> order;
    std::vector<int> trailing;
    for (size_t i = 0; i < chain.stops.size(); ++i) {
        const FocusStop& s = chain.stops[i];
        if (!reachable(s, modal)) {
            continue;
        }
        if (s.list >= 0) {
            int& row = rows[static_cast<size_t>(s.list)];
            if (row == -2) {
                row = currentRow(chain, s.list);
            }
            if (s.row != row) {
                continue;
            }
        }
        ((s.flags & control::kTrailing) != 0 ? trailing : order).push_back(static_cast<int>(i));
    }
    order.insert(order.end(), trailing.begin(), trailing.end());
    return order;
}

int KeyboardFocus::move(const FocusChain& chain, FocusMove move) {
    int to = -1;
    const int from = chain.find(focused_);
    if (move == FocusMove::Next || move == FocusMove::Previous) {
        const std::vector<int> order = tabOrder(chain);
        if (order.empty()) {
            return -1;
        }
        const auto at = std::find(order.begin(), order.end(), from);
        const int n = static_cast<int>(order.size());
        if (at == order.end()) {
            to = move == FocusMove::Next ? order.front() : order.back();
        } else {
            const int pos = static_cast<int>(at - order.begin());
            to = order[static_cast<size_t>((pos + (move == FocusMove::Next ? 1 : n - 1)) % n)];
        }
    } else {
        if (from < 0 || chain.stops[static_cast<size_t>(from)].list < 0) {
            return -1;
        }
        const FocusStop& here = chain.stops[static_cast<size_t>(from)];
        const FocusList& list = chain.lists[static_cast<size_t>(here.list)];
        const std::vector<int> row = rowStops(chain, here.list, here.row);
        const int column = static_cast<int>(std::find(row.begin(), row.end(), from) - row.begin());
        // Rows run down (or, for the tabs, across); the controls of a row run across.
        int rowStep = 0;
        int columnStep = 0;
        bool toEnd = false;
        switch (move) {
            case FocusMove::Up:
                rowStep = list.horizontal ? 0 : -1;
                break;
            case FocusMove::Down:
                rowStep = list.horizontal ? 0 : 1;
                break;
            case FocusMove::Left:
                (list.horizontal ? rowStep : columnStep) = -1;
                break;
            case FocusMove::Right:
                (list.horizontal ? rowStep : columnStep) = 1;
                break;
            case FocusMove::First:
                rowStep = -1;
                toEnd = true;
                break;
            case FocusMove::Last:
                rowStep = 1;
                toEnd = true;
                break;
            default:
                break;
        }
        if (columnStep != 0) {
            const int c = column + columnStep;
            if (c < 0 || c >= static_cast<int>(row.size())) {
                return -1;
            }
            to = row[static_cast<size_t>(c)];
        } else if (rowStep != 0) {
            // The next row that has a control, or for Home and End the furthest one; no wrapping, as in a
            // Windows list.
            std::vector<int> target;
            for (int r = here.row + rowStep; r >= 0 && r < list.rows; r += rowStep) {
                std::vector<int> stops = rowStops(chain, here.list, r);
                if (!stops.empty()) {
                    target = std::move(stops);
                    if (!toEnd) {
                        break;
                    }
                }
            }
            if (target.empty()) {
                return -1;
            }
            to = target[static_cast<size_t>(std::min(column, static_cast<int>(target.size()) - 1))];
        }
    }
    if (to < 0 || to == from) {
        return -1;
    }
    focused_ = chain.stops[static_cast<size_t>(to)].id;
    remember(chain, to);
    return to;
}

ImGuiID KeyboardFocus::enterTarget(const FocusChain& chain) const {
    const int f = chain.find(focused_);
    const FocusStop* here = f >= 0 ? &chain.stops[static_cast<size_t>(f)] : nullptr;
    const bool pressable =
        here != nullptr && here->role != ControlRole::CheckBox && here->role != ControlRole::ListItem;
    if (!chain.hasModal()) {
        return pressable ? here->id : 0;
    }
    if (pressable && (here->flags & control::kModal) != 0 && here->role != ControlRole::Edit) {
        return here->id;
    }
    for (const FocusStop& s : chain.stops) {
        if ((s.flags & control::kModal) != 0 && (s.flags & control::kPrimary) != 0) {
            return s.id;
        }
    }
    return 0;
}

void KeyboardFocus::remember(const FocusChain& chain, int stop) {
    const FocusStop& s = chain.stops[static_cast<size_t>(stop)];
    if (s.list < 0) {
        lastList_ = 0;
        return;
    }
    const ImGuiID id = chain.lists[static_cast<size_t>(s.list)].id;
    const std::vector<int> row = rowStops(chain, s.list, s.row);
    lastList_ = id;
    lastRow_ = s.row;
    lastColumn_ = static_cast<int>(std::find(row.begin(), row.end(), stop) - row.begin());
    for (auto& entry : listRows_) {
        if (entry.first == id) {
            entry.second = s.row;
            return;
        }
    }
    listRows_.emplace_back(id, s.row);
}

void KeyboardFocus::settle(const FocusChain& chain, ImGuiID pressed) {
    if (chain.find(pressed) >= 0) {
        focused_ = pressed;
    }
    // A frame with nothing to focus (the page under an overlay that has just gone, a batch's results while it
    // runs) tells nothing about where the focus belongs: it stays for the next.
    if (chain.stops.empty()) {
        return;
    }
    if (chain.hasModal()) {
        const int f = chain.find(focused_);
        if (f < 0 || (chain.stops[static_cast<size_t>(f)].flags & control::kModal) == 0) {
            if (!inModal_) {
                // The overlay has just come up: where the focus was, and in which row of which list.
                beforeModal_ = focused_;
                beforeModalPlace_ = {lastList_, lastRow_, lastColumn_};
            }
            focused_ = 0;
            for (const FocusStop& s : chain.stops) {
                if ((s.flags & control::kModal) != 0 && (s.flags & control::kPrimary) != 0) {
                    focused_ = s.id;
                }
            }
        }
        inModal_ = true;
    } else if (inModal_) {
        // Back where it was; a control that went meanwhile (a card applied) leaves it on its row, below.
        inModal_ = false;
        focused_ = beforeModal_;
        lastList_ = beforeModalPlace_.list;
        lastRow_ = beforeModalPlace_.row;
        lastColumn_ = beforeModalPlace_.column;
        beforeModal_ = 0;
    }
    if (wantCurrentTab_ && !chain.hasModal()) {
        wantCurrentTab_ = false;
        for (const FocusStop& s : chain.stops) {
            if (s.role == ControlRole::TabItem && (s.flags & control::kSelected) != 0) {
                focused_ = s.id;
            }
        }
    }
    int f = chain.find(focused_);
    if (focused_ != 0 && f < 0) {
        // The focused control went: the focus stays on its row (a card that was applied has a Revert button
        // where its check box was), or on the nearest row of that list that is left.
        f = -1;
        for (size_t l = 0; l < chain.lists.size() && lastList_ != 0; ++l) {
            if (chain.lists[l].id != lastList_) {
                continue;
            }
            const int list = static_cast<int>(l);
            for (int r = std::min(lastRow_, chain.lists[l].rows - 1); r >= 0 && f < 0; --r) {
                const std::vector<int> row = rowStops(chain, list, r);
                if (!row.empty()) {
                    f = row[static_cast<size_t>(std::min(lastColumn_, static_cast<int>(row.size()) - 1))];
                }
            }
        }
        focused_ = f >= 0 ? chain.stops[static_cast<size_t>(f)].id : 0;
    }
    if (f >= 0) {
        remember(chain, f);
    }
}
