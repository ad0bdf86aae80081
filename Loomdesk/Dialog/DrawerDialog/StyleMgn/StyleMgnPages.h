// The pages of styles and sizes.
#pragma once

// Makes the area's page classes available to the page factory.
void RegisterStyleMgnPages();
