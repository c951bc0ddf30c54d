// Whether a tweak is in effect on this machine right now, read from the live registry or service manager.
#pragma once

#include <string>

#include "catalog/tweak.h"

// Registry and service records are compared with their enabledData; every other kind is Unknown. A service
// the service manager says does not exist is NotApplicable.
TweakState detectState(const Tweak& t);

// Why a NotApplicable record has nothing to do here, for a report's row: "The service Fax does not exist on
// this machine."
std::string notApplicableReason(const Tweak& t);

// Detects every record of the catalog again, in catalog order, into its states. Records read back by a
// query (engine/read_back.h) become Checking: that query runs apart, on a worker or after this.
void refreshStates(TweakCatalog& catalog);
