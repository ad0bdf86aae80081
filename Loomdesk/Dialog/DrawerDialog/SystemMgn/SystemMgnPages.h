// The administration pages: staff, roles and permissions, dictionary, settings, operation log.
#pragma once

// Makes the area's page classes available to the page factory.
void RegisterSystemMgnPages();
