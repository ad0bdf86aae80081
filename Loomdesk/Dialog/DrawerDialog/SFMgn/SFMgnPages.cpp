#include "SFMgnPages.h"

void RegisterSFMgnPages() {}
