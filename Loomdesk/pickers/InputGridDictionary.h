// The dictionary cell of the input grids: the data-dictionary drop-down of a
// category with its add and delete buttons.
#pragma once

class CBCGPGridItem;

// A new cell (the caller owns it) with an empty value for the category.
CBCGPGridItem* NewInputGridDictionaryItem(int nCategoryId);
