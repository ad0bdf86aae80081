// Loomrenew: keeps the installation beside it at the published version.
#include "LoomrenewApp.h"

int main(int argc, char** argv) { return LoomrenewMain(argc, argv, InstallationFolderOfProgram()); }
