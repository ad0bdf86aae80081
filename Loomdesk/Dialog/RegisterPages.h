// The program's business pages, registered with the page factory.
#pragma once

// Registers the page classes of every area; the program calls it once at
// start-up, before the frame opens a page. Calling it again changes nothing.
void RegisterAllPages();

// Registers the page classes and tool windows of the processing-order areas (the order entry and
// the areas of its sub-folders); RegisterAllPages calls it.
void RegisterProcessingOrderPages();
