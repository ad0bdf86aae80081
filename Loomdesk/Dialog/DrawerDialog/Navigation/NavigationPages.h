// The home page and its tiles.
#pragma once

// Makes the area's page classes available to the page factory.
void RegisterNavigationPages();
