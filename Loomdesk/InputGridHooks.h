// Gives the input grids the dictionary cell of the pickers and the
// application's dictionary-category cache.
#pragma once

void InstallInputGridHooks();
