// Whether a tweak is in effect on this machine right now, read from the live registry or service manager.
#pragma once

#include "catalog/tweak.h"

// Registry and service records are compared with their enabledData; every other kind is Unknown.
TweakState detectState(const Tweak& t);

// Detects every record of the catalog again, in catalog order, into its states. Records read back by a
// query (engine/read_back.h) become Checking: that query runs apart, on a worker or after this.
void refreshStates(TweakCatalog& catalog);
