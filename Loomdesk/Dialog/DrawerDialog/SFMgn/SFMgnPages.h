// The pages of stock documents and their search.
#pragma once

// Makes the area's page classes available to the page factory.
void RegisterSFMgnPages();
