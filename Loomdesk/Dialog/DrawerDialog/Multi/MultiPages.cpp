#include "MultiPages.h"

void RegisterMultiPages() {}
