// The status pictures of the processing-order cards (23 x 23 PNG resources):
// void, lock, urgent and due-state icons, drawn by the program itself.
#pragma once

#include <array>
#include <memory>

#include "Types.h"

inline constexpr UINT IDB_CARD_FINISHED = 1286;
inline constexpr UINT IDB_CARD_INVALID = 1287;  // voided: "取消作废"
inline constexpr UINT IDB_CARD_LOCKED = 1288;   // "取消锁定"
inline constexpr UINT IDB_CARD_DUE_NORMAL = 1289;
inline constexpr UINT IDB_CARD_UNLOCKED = 1290;    // "锁定"
inline constexpr UINT IDB_CARD_URGENT_OFF = 1291;  // "加急"
inline constexpr UINT IDB_CARD_URGENT_ON = 1292;   // "取消加急"
inline constexpr UINT IDB_CARD_DUE_SOON = 1293;
inline constexpr UINT IDB_CARD_OVERDUE = 1294;
inline constexpr UINT IDB_CARD_VALID = 1296;  // "作废"

inline constexpr std::array<UINT, 10> kCardStatusPictureIds = {
    IDB_CARD_FINISHED,   IDB_CARD_INVALID,   IDB_CARD_LOCKED,   IDB_CARD_DUE_NORMAL, IDB_CARD_UNLOCKED,
    IDB_CARD_URGENT_OFF, IDB_CARD_URGENT_ON, IDB_CARD_DUE_SOON, IDB_CARD_OVERDUE,    IDB_CARD_VALID};
inline constexpr int kCardStatusPictureSize = 23;

// Registers the pictures as PNG resources (once per process).
void RegisterCardStatusPictures();

namespace Gdiplus {
class Image;
}
// The status picture of the id as an image (registered first); null for an unknown id.
std::unique_ptr<Gdiplus::Image> LoadCardStatusImage(UINT nResourceId);
