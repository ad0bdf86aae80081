#include "NavigationPages.h"

#include "LoomdeskView.h"
#include "Navigation_New.h"

void RegisterNavigationPages() {
  // The view owns the home page it makes and opens it as its first tab.
  RegisterHomePageClass([] { return new CNavigation_New(); });
}
