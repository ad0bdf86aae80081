// The pages of print templates.
#pragma once

// Makes the area's page classes available to the page factory.
void RegisterPrintTemplatePages();
