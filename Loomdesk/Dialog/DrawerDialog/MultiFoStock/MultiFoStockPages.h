// The pages of finished goods in and out of stock in batches.
#pragma once

// Makes the area's page classes available to the page factory.
void RegisterMultiFoStockPages();
