#include "NavigationPages.h"

void RegisterNavigationPages() {}
