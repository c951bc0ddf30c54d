// Scriptable stand-in for WMI and the user name on the native build: a test says whether the connection
// opens and which values each query's rows hold. After a reset there is no WMI and no user name.
#pragma once

#include <string>
#include <vector>

#include "monitor/wmi_session.h"

namespace fake {

void resetWmi();
void setWmiAvailable(bool available);
// The rows a WQL query gives, as the values of the property it asks for, first row first.
void setWmiRows(const std::string& query, std::vector<WmiValue> rows);
void setUserName(std::string name);
// Sessions opened so far, and how many are open now (each must close again).
int wmiSessionsOpened();
int wmiSessionsOpen();

WmiValue wmiText(std::string text);
WmiValue wmiInteger(uint64_t number);
WmiValue wmiOther();

}  // namespace fake
