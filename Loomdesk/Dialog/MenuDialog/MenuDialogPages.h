// Pages and dialogs opened from the main menu.
#pragma once

// Makes the area's page classes available to the page factory.
void RegisterMenuDialogPages();
