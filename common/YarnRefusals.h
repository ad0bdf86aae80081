// The refusal of a yarn movement that takes a dye lot's stock below zero. The service's ledger
// is the rule and gives it for every client while "允许出库和领用超出纱线库存（根据色号和缸号）" is
// 0; the batch pages check their rows first with the same text (YarnMovementRules.h), so that
// none of a batch is stored when one lot is short. Plain UTF-8 and no includes, so that
// loomserve takes this header too.
#pragma once

// A dye lot short of stock: colour number, dye lot and the stock in kg with four decimals
// ("C1的L1缸号库存量(4.0000)不够").
inline constexpr char kYarnLotStockShort[] = "%s的%s缸号库存量(%s)不够";
