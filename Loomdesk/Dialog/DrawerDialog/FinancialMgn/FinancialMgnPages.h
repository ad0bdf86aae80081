// The pages of settlements, reconciliations, payroll and income.
#pragma once

// Makes the area's page classes available to the page factory.
void RegisterFinancialMgnPages();
