#include "RuzuzuZoriPages.h"

void RegisterRuzuzuZoriPages() {}
