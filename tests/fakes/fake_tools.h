// Stand-ins for the system tools the command and Store-app records use, on the native build: powercfg,
// schtasks, netsh and the PowerShell cmdlets the catalog and the read-backs run, over a small machine state
// that tests set up and read back. They answer both ways the program starts them: by their full path with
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
// Installs the tools (and the reg shell) as the process responder, over `machine`.
void useToolShell(ToolMachine machine = defaultToolMachine());
ProcessReply runTools(const ProcessCall& call);

}  // namespace fake
