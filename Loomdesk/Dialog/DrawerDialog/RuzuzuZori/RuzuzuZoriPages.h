// The pages of processing-order entry: the entry page, its detail pop-up, the production details
// and the order picture. The sub-folders are page areas of their own.
#pragma once

// Makes the area's page classes available to the page factory.
void RegisterRuzuzuZoriPages();
