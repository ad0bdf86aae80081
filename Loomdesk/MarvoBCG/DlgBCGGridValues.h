// What the grid panel's row building and cell writing share: the cell kinds
// and value types by name, and small helpers over the items.
#pragma once

#include "BCGPGridItem.h"
#include "BCGPGridRow.h"
#include "GridRowCell.h"

namespace loom::gridpanel {

inline constexpr BYTE kCellKindCheck = 1;  // checked unless "0"
inline constexpr BYTE kCellKindList = 2;   // read-only option list
inline constexpr BYTE kCellKindPopup = 3;
inline constexpr BYTE kCellKindCheckOn1 = 4;  // checked only for "1"
inline constexpr BYTE kCellKindListEdit = 5;
inline constexpr BYTE kCellKindButton = 6;
inline constexpr BYTE kCellKindBall = 7;
inline constexpr BYTE kCellKindPercent = 8;
inline constexpr BYTE kCellKindPercentLimit = 9;
inline constexpr BYTE kCellKindPicture = 13;
inline constexpr BYTE kCellKindUserPopup = 14;
inline constexpr BYTE kCellKindHideZero = 15;
inline constexpr BYTE kCellKindSecret = kGridCellKindSecret;
inline constexpr const char16_t* kSecretMask = kGridSecretMask;
// The added flags of the panel's save dialogs: the folder must exist, creating is asked.
inline constexpr DWORD kSaveDialogFlags = 0x2804;

inline constexpr BYTE kValueInteger = 1;
inline constexpr BYTE kValueTwoDecimals = 2;
inline constexpr BYTE kValueThreeDecimals = 3;
inline constexpr BYTE kValueFourDecimals = 4;
inline constexpr BYTE kValueText = 6;
inline constexpr BYTE kValueBallUpdate = 7;

// Which table of formats a value write follows.
inline constexpr int kFormatRefresh = 0;  // RefreshGrid: "iKouzhong" shows four decimals
inline constexpr int kFormatReload = 1;   // ReloadGrid: "%.2f" for every type-2 field
inline constexpr int kFormatUpdate = 2;   // UpdateRowCells: no "%d" format

BOOL PictureFileExists(const CString& path);
BOOL IsCheckKind(BYTE kind);
// Whether a cell of the kind gets an item of its own; the others take the grid's default item.
BOOL HasKindItem(BYTE kind);
// The label format of a real value type ("%.2f" …); null for the other types.
const char16_t* RealFormat(BYTE valueType, const CString& field, int nFormatRule);
BOOL IsExactlyItemMid(const CBCGPGridItem* pItem);
// The real format on the item when it is exactly a CBCGPGridItemMid (or, with bAnyMid, derived from one).
void SetRealFormat(CBCGPGridItem* pItem, const char16_t* format, BOOL bAnyMid);
// A read-only item holding the mask, never the text.
CBCGPGridItem* NewSecretItem();
// The option list of the cell on the item ("" alone for an empty list).
void ReplaceOptions(CBCGPGridItem* pItem, const GridRowCell& cell);
// Button, ball, percentage, picture and hide-zero items; null for other kinds.
CBCGPGridItem* NewDisplayItem(const GridRowCell& cell, const _variant_t& current);
// A ball item in the row's column is replaced by one with the cell's texts and colours.
void UpdateBall(CBCGPGridRow* pRow, int column, const GridRowCell& cell);
BOOL IsButtonItem(const CBCGPGridItem* pItem);

}  // namespace loom::gridpanel
