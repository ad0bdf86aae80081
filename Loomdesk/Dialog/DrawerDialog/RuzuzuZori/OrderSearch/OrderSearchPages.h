// The pages of the processing-order search.
#pragma once

// Makes the area's page classes available to the page factory.
void RegisterOrderSearchPages();
