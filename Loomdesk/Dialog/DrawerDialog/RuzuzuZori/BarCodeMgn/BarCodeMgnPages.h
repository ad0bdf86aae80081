// The pages of bundle tickets and their labels.
#pragma once

// Makes the area's page classes available to the page factory.
void RegisterBarCodeMgnPages();
