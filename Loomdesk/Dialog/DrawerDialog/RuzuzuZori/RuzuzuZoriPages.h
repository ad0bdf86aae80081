// The pages of processing orders, bundle tickets, piece-work, processes, rework and yarn.
#pragma once

// Makes the area's page classes available to the page factory.
void RegisterRuzuzuZoriPages();
