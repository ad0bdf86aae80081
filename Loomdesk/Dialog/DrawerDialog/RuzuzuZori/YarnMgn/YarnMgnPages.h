// The yarn and accessory stock pages.
#pragma once

// Makes the area's page classes available to the page factory.
void RegisterYarnMgnPages();
