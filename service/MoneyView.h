#pragma once
// The money members of the reads that every logged-in user may make (order prices, piece rates
// and pay, partners' arrears, issuers' balances, yarn and accessory money, stock values):
// answered as 0 to a user who holds neither the cost bit (2 of nOperatorPower) nor a right of a
// page that shows them. Administrators see them all.
#include "Envelope.h"

namespace loomserve {

struct Context;

// Zeroes the money members of the reply of a read when the session may not see them; leaves
// every other reply as it is.
void HideMoneyFromViewer(Context& c, Reply& reply);

}  // namespace loomserve
