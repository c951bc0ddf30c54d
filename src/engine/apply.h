// Putting one tweak into its enabled state, or back into its default state. Called only by the batch worker.
#pragma once

#include <string>

#include "catalog/tweak.h"
#include "engine/action_result.h"

ActionResult applyTweak(const Tweak& t);
ActionResult revertTweak(const Tweak& t);

// Writes (or, for a deletion marker, deletes) the record's one registry value with the given data.
bool writeRegistryData(const Tweak& t, const std::string& data);
