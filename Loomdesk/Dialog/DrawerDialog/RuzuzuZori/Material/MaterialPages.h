// The pages and tool windows of yarn and material preparation.
#pragma once

// Makes the area's page classes and tool windows available to the program.
void RegisterMaterialPages();
