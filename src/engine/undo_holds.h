// Who holds what: the tweaks that set a setting hold its one undo record, and a revert puts the setting back
// only when it lets go of the last hold. These read the book and the catalog's settings (catalog/
// setting_targets.h) to tell what a revert will do and say, and whose doing a tweak's effect is; nothing here
// touches the machine.
#pragma once

#include <string>
#include <vector>

#include "catalog/setting_targets.h"
#include "catalog/tweak.h"
#include "store/undo_book.h"

// The state read from the machine (a record's prior, as read now) is what the target leaves there.
bool priorMatches(const UndoPrior& now, const SettingTarget& target);
// The tweak's target for the setting, or none (a value only its revert line names).
const SettingTarget* targetFor(const std::vector<SettingTarget>& targets, const SettingKey& key);
// A tweak with a part whose effect is an account's own: its machine-wide holds name the account.
bool hasPerUserPart(const std::vector<SettingTarget>& targets);

struct RevertPlan {
    bool held = false;                 // the tweak holds at least one record for this account
    std::vector<SettingKey> restore;   // records it holds last: put back, then dropped
    std::vector<SettingKey> release;   // records others still hold: it lets go, nothing changes
    // "DiagTrack stays disabled: Disable Connected User Experiences and Telemetry still sets it." for what
    // stays because another tweak (or this one for another account) holds it; empty when nothing does.
    std::string staysLine;
};
// What reverting the tweak would do now. A tweak that holds nothing still gets the stays line when another
// tweak holds a setting it sets: its revert must not take that tweak's change back.
RevertPlan planRevert(const std::vector<Tweak>& tweaks, const CatalogSettings& settings, const UndoBook& book,
                      size_t index);

// Another tweak holds one of this tweak's settings for this account.
bool heldByOthers(const std::vector<Tweak>& tweaks, const CatalogSettings& settings, const UndoBook& book,
                  size_t index);
// The first other tweak that held one of this tweak's settings before it (or at all, when it holds none):
// the tweak whose doing the setting is; -1 when there is none.
int inEffectThrough(const std::vector<Tweak>& tweaks, const CatalogSettings& settings, const UndoBook& book,
                    size_t index);
