// Gives the grid panels of every page the pop-up menu, the loading dialog, the table-style
// editor, the print bridge and the installation folder of the application.
#pragma once

void InstallGridPanelHooks();
