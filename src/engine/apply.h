// Putting one tweak into its enabled state, or back into its default state. Called only by the batch worker.
#pragma once

#include "catalog/tweak.h"
#include "engine/action_result.h"

ActionResult applyTweak(const Tweak& t);
ActionResult revertTweak(const Tweak& t);
