#include "ProcessMgnPages.h"

// One line per page class of the area (the process list is a child of the order entry page).
void RegisterProcessMgnPages() {}
