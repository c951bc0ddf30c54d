// The active power scheme as Windows reports it through PowerGetActiveScheme: a GUID, the same in every
// display language, readable by every account. Blocking only as long as the API; any thread.
#pragma once

#include <string>

// "8c5e7fda-e8bf-4a96-9a85-a6e23a8c635c", lower case; empty when the API does not answer (Wine does not
// implement it), and the caller reads the scheme another way.
std::string activePowerScheme();
