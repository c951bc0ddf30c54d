// Reading and putting back what a tweak changes: every registry value its command lines write or delete
// (with whether it and its key existed, its type and bytes), a service's start type and delayed start, and for
// commands and Store apps what their read-back reports. Blocking: the batch worker runs these.
#pragma once

#include <chrono>
#include <string>
#include <vector>

#include "catalog/command_steps.h"
#include "catalog/tweak.h"
#include "engine/action_result.h"
#include "engine/read_back.h"
#include "store/undo_record.h"

struct PriorState {
    bool read = false;  // everything the tweak will change was read; entries hold it
    TweakState stateBefore = TweakState::Unknown;
    std::vector<UndoEntry> entries;  // empty for a one-time action: it changes nothing that could come back
};

// What the tweak will change, as the machine has it now, stamped `takenAt`. `known`, when given, is the
// reading of the tweak's setting that its batch took just before, under its lock, of a setting no other tweak
// changes: it is taken as it is instead of being read again.
PriorState readPriorState(const Tweak& t, const std::string& takenAt, const ReadBackOptions& options = {},
                          const ReadBackReading* known = nullptr);

// The word an undo record files a read-back's values under ("scheme", "task", ...); empty for a form that
// keeps none.
const char* settingKind(ReadBackForm form);

// "A", "A\B", "A\B\C" for the key path "A\B\C": every key from the top down to it.
std::vector<std::string> keyAncestry(const std::string& keyPath);

// Puts back what the entries say was there, through the registry and service APIs, or the tool the record's
// lines use. Only what the record itself touches is put back: an entry naming anything else is passed over.
// ok once all of it is back.
ActionResult restorePriorState(const Tweak& t, const std::vector<UndoEntry>& entries,
                               std::chrono::milliseconds timeLimit = kReadBackTimeLimit);

// The record's value is one of those the tweak's lines write or delete.
bool touchedBy(const std::vector<RegistryOperation>& touched, const PriorRegistryValue& value);

// Task values an undo record keeps for a task that was switched on: "Enabled", and the schtasks statuses
// earlier versions recorded ("Ready", "Running", "Queued").
bool wasTaskEnabled(std::string_view value);
