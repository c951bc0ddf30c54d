// Native stand-in for power_scheme_win32.cpp: the scheme of the stand-in tools' machine (fake_tools.h), or no
// answer when a test says the API gives none.
#include "engine/power_scheme.h"
#include "fakes/fake_tools.h"

std::string activePowerScheme() {
    return fake::powerSchemeApiAnswers() ? fake::toolMachineNow().activeScheme : std::string();
}
