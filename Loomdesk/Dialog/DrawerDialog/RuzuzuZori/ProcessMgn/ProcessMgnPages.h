// The pages of the factory's processes.
#pragma once

// Makes the area's page classes available to the page factory.
void RegisterProcessMgnPages();
