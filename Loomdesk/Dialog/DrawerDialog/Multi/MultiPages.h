// The pages of sending work out and receiving it back across many orders, with its ticket list.
#pragma once

// Makes the area's page classes available to the page factory.
void RegisterMultiPages();
