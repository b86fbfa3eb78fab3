#pragma once
// The main window's report commands: Preview, Print (menu item and sbtn_print), Print setup and
// Export, acting on the report of the active analysis window.

namespace ped {

class MainWindow;

// Connects the four commands to their handlers.
void connectReportCommands(MainWindow &form);
// Preview and Print are available while an analysis window exists; Export and Print setup always.
void updateReportCommandStates(MainWindow &form);

} // namespace ped
