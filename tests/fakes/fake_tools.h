// Stand-ins for the system tools the command and Store-app records use, on the native build: powercfg,
// schtasks, netsh and the PowerShell cmdlets the catalog and the read-back script run, over a small machine
// state that tests set up and read back; the Task Scheduler and the power scheme's API read the same state. They answer both ways the program starts them: by their full path with
// arguments (read-backs and restores), and as steps of a catalog line given to cmd.exe, where reg steps go to
// the in-memory registry as fake_shell.h runs them.
#pragma once

#include <string>

#include "child/tool_behaviour.h"
#include "fakes/fake_process.h"

namespace fake {

using ToolMachine = tools::Machine;

// A fresh machine: Balanced, the five telemetry tasks ready, normal auto-tuning, ECN off, SMB1 off, one
// adapter Windows may power down, and the fifteen Store packages installed and staged.
ToolMachine defaultToolMachine();
// The machine the tools see and change; read and set it only while no worker runs.
ToolMachine& toolMachine();
// Installs the tools (and the reg shell) as the process responder, over `machine`; the power scheme's API
// answers again.
void useToolShell(ToolMachine machine = defaultToolMachine());
// A copy of the machine as the tools have it now, taken under their lock: what the stand-ins of the Task
// Scheduler and the power scheme's API read (task_scheduler_fake.cpp, power_scheme_fake.cpp).
ToolMachine toolMachineNow();
// Whether PowerGetActiveScheme answers, as on Windows; false, as under Wine, where the script reads the scheme.
void setPowerSchemeApiAnswers(bool answers);
bool powerSchemeApiAnswers();
ProcessReply runTools(const ProcessCall& call);

}  // namespace fake
