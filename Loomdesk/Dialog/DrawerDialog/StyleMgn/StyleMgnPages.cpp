#include "StyleMgnPages.h"

void RegisterStyleMgnPages() {}
