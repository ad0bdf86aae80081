// The reconciliation pages of customers, suppliers and material customers.
#pragma once

void RegisterReconciliationPages();
