#include "MenuDialogPages.h"

void RegisterMenuDialogPages() {}
