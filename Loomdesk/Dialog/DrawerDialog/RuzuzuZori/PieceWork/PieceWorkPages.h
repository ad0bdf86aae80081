// The pages and tool windows of piece-work: sending work out and receiving it back by weight.
#pragma once

// Makes the area's page classes and tool windows available to the program.
void RegisterPieceWorkPages();
