// The pages of production schedules.
#pragma once

// Makes the area's page classes available to the page factory.
void RegisterProductionSchedulePages();
