// The books of the three partner management pages: yarn customers, suppliers and order issuers.
#pragma once

#include <memory>

#include "PartnerMgnFrame.h"

class CBCGPGridCtrl;

std::unique_ptr<CPartnerBook> MakeMaterialCusBook();
std::unique_ptr<CPartnerBook> MakeSupplierBook();
std::unique_ptr<CPartnerBook> MakeIssuerBook();

// The issuer form's password cell opened (allow) or closed for editing; opened over an empty
// account, the account cell shows "(由系统自动生成)" in grey. The account is never read back.
void SetIssuerLoginEditable(CBCGPGridCtrl* form, BOOL allow);

// The default issuer that can be neither edited nor voided on the pages.
inline constexpr const char16_t* kDefaultIssuerName = u"本厂备货";
