#include "OrderCheckPages.h"

// One line per page class of the area (the order search opens the check window itself).
void RegisterOrderCheckPages() {}
