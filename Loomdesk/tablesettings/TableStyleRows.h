// The column list of the table-style editor: one row per column of a table
// attribute, one cell per column setting, and the way back from edited rows
// into the attribute (captions, widths, lock side, visibility and the new
// column order).
#pragma once

#include <map>
#include <vector>

#include "CString.h"
#include "GridCtrlTableAttri.h"
#include "GridRowCell.h"

namespace tablestyle {

// Position of the first option equal to the text (case-sensitive); 0 when none or no list.
int FindOptionIndex(const CString& text, const std::vector<CString>* options);

// Rows of the attribute's columns in iColIndex order, numbered from 0. Lock, summary and search
// values outside their option lists are set to 0 in the attribute first.
void BuildStyleRows(tag_GridCtrl_TableAtrri& attr, GridTableMap& rows);

// Copies the texts of the edited rows into the rows of `into` with the same strColID (identity
// cells strColID, strTableID and isPower stay). Rows of `into` that no edited row names stay.
void CarryRowEdits(GridTableMap& into, const GridTableMap& edited);

// The rows whose isShow is "1" (shown) or "0" (hidden) when exactly one flag is set, renumbered
// from 0; all rows otherwise.
GridTableMap FilterRowsByShown(const GridTableMap& rows, bool shown, bool hidden);

// Writes the edited rows into the attribute's columns and renumbers them: visible left-locked,
// unlocked, right-locked, each keeping its old relative order (a column newly shown or moved to
// another side goes last in its group), then the hidden ones by id. Fills `changedCaptions` with
// strColID -> new caption. FALSE, with the columns unchanged, when a row lacks a cell.
bool ApplyStyleRows(tag_GridCtrl_TableAtrri& attr, const GridTableMap& edited,
                    std::map<CString, CString>& changedCaptions);

// Every row's iColFont text set to the size.
void SetRowsFont(GridTableMap& rows, int size);

}  // namespace tablestyle

// The text after the last "\" of a path (all of it without one), less the part from the last "."
// on when that "." lies in it.
CString GetFileTitleFromPath(const CString& path);
