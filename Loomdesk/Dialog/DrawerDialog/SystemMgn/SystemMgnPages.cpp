#include "SystemMgnPages.h"

void RegisterSystemMgnPages() {}
