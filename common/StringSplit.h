#pragma once
// Splitting texts into pieces.

#include <vector>

#include "CString.h"

// Splits the text at any of the delimiter characters and puts the pieces into `pieces`
// (emptied first); consecutive delimiters and delimiters at either end give no empty
// pieces. With `prefixDot` each piece is preceded by "." (extension lists). Returns `pieces`.
std::vector<CString>& SplitStringEx(std::vector<CString>& pieces, const CString& text, const CString& delimiters,
                                    BOOL prefixDot = FALSE);

// Splits the text at "," and at the full-width "，" into `pieces` (emptied first), keeping empty
// pieces; a text without a comma gives one piece, an empty text none.
void SplitByComma(const CString& text, std::vector<CString>& pieces);
// The part of the text between the first `start` and the next `end` after it; empty when
// either is missing.
CString GetStringBetween(const CString& text, const CString& start, const CString& end);
