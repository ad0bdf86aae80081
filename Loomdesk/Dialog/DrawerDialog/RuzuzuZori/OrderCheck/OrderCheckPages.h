// The pages of the order check beside the order search.
#pragma once

// Makes the area's page classes available to the page factory.
void RegisterOrderCheckPages();
