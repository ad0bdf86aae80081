/*
 * Moves partner records between the grid rows, the input form and the service, with one book for
 * each kind of partner. Yarn customers and suppliers share a template, while order issuers have
 * their own class because of their level, login and password cells. Each book keeps one record
 * between calls: BeginEdit fills it from a row, ReadForm lays the form over it, and NameTaken and
 * Save then work on what ReadForm left, so they must follow it. Adding starts from an empty record
 * instead of the one last edited.
 */
#include "PartnerBooks.h"

#include <vector>

#include "BCGPGridCtrl.h"
#include "Base64.h"
#include "DBFaDanFang.h"
#include "DBListHelpers.h"
#include "DBMaterialCusMgn.h"
#include "DBRequests.h"
#include "DBSupplierMgn.h"
#include "GridPasswordItem.h"
#include "InputGrid.h"
#include "PageHost.h"

namespace {

constexpr const char16_t* kPartnerYes = u"是";
constexpr const char16_t* kPartnerNo = u"否";
constexpr COLORREF kIssuerGeneratedAccount = RGB(127, 127, 127);

const char16_t* PartnerYesNo(int flag) { return flag ? kPartnerYes : kPartnerNo; }
// Just the exact text 是 gives 1. The text 否, an empty cell and a row without the column give 0.
int PartnerFlagOf(const CString& text) { return text == kPartnerYes ? 1 : 0; }
CString PartnerTrimmed(CString text) {
  text.Trim();
  return text;
}
// The cell's text as the save reads it (a date cell as its date).
CString PartnerFormText(CBCGPGridCtrl* form, const char16_t* key) {
  CString text;
  if (CBCGPGridItem* item = GetInputGridValueItem(form, key)) GetGridItemDateText(item, text);
  return text;
}
// The member takes the form's text of the key when the form has that row; it keeps its value otherwise.
void PartnerReadText(CBCGPGridCtrl* form, const char16_t* key, CString& member) {
  if (FindInputGridRow(form, key)) member = PartnerFormText(form, key);
}

// ---- yarn customers and suppliers ------------------------------------------------------------

template <class Record>
struct PartyNames {
  const char16_t* codeKey;
  const char16_t* nameKey;
  // Pointers to members let one template reach differently named fields: m_record.*m_names.name is
  // cSupplierName for a supplier and cMaterialCusName for a yarn customer.
  CString Record::*code;
  CString Record::*name;
  const char16_t* takenTip;
};

// Record brings the fields and the add and update requests, List the shared list and the void
// request. What else differs between the two kinds is in m_names, so a change here affects both
// pages.
template <class Record, class List>
class CTradingPartyBook : public CPartnerBook {
 public:
  explicit CTradingPartyBook(const PartyNames<Record>& names) : m_names(names) {}

  const char16_t* NameField() const override { return m_names.nameKey; }

  BOOL LoadRows(GridTableMap& rows, int voided) override {
    List* shared = List::GetShared();
    // The fetch comes before the conversion. When it fails, rows is left untouched and the caller
    // can keep what the grid shows.
    if (!shared->RequestList()) return FALSE;
    shared->ToTableRows(rows, CString(), voided);
    return TRUE;
  }

  void ClearInputs(CBCGPGridCtrl* form) override {
    for (const char16_t* key : {m_names.nameKey, u"cPhone", u"cMemo", u"cAddr", u"cType"})
      SetInputGridValue(form, key, CString());
    SetInputGridDouble(form, u"fOpeningArrears", 0.0);
    SetInputGridValue(form, u"bInvalid", kPartnerNo);
  }

  void BeginEdit(const GridRowMap& row, CBCGPGridCtrl* form) override {
    // Reset comes first, so a field that the row does not supply cannot keep the value of the
    // partner edited before.
    m_record.Reset();
    Record::FromTableRow(&m_record, row);
    // The row holds the flag as 是 or 否, so it is set from that text here, whatever FromTableRow
    // left in it.
    m_record.bInvalid = PartnerFlagOf(PartnerRowText(row, u"bInvalid"));
    m_record.cUCode = PageHost().g_factoryCode;
    SetInputGridValue(form, m_names.nameKey, m_record.*m_names.name);
    SetInputGridValue(form, u"cPhone", m_record.cPhone);
    SetInputGridValue(form, u"cMemo", m_record.cMemo);
    SetInputGridValue(form, u"cAddr", m_record.cAddr);
    SetInputGridValue(form, u"cType", m_record.cType);
    SetInputGridDouble(form, u"fOpeningArrears", m_record.fOpeningArrears);
    SetInputGridValue(form, u"bInvalid", PartnerYesNo(m_record.bInvalid));
  }

  // In an edit the record still holds what BeginEdit copied, and only the fields that have a row
  // in the form are overwritten. A field without a row therefore goes back to the service with its
  // old value instead of being emptied.
  CString ReadForm(CBCGPGridCtrl* form, bool adding) override {
    // A new partner takes nothing of the one last edited (its code, fields without a row).
    if (adding) m_record.Reset();
    m_record.cUCode = PageHost().g_factoryCode;
    const auto read = [form](const char16_t* key, CString& member) { PartnerReadText(form, key, member); };
    read(m_names.nameKey, m_record.*m_names.name);
    read(u"cPhone", m_record.cPhone);
    read(u"cMemo", m_record.cMemo);
    read(u"cAddr", m_record.cAddr);
    read(u"cType", m_record.cType);
    // The row is tested first because a missing one would read as empty text and replace the
    // stored arrears.
    if (FindInputGridRow(form, u"fOpeningArrears"))
      m_record.fOpeningArrears = DBLeadingReal(PartnerFormText(form, u"fOpeningArrears"));
    if (FindInputGridRow(form, u"bInvalid")) m_record.bInvalid = PartnerFlagOf(PartnerFormText(form, u"bInvalid"));
    return m_record.*m_names.name;
  }

  const char16_t* NameTaken(bool adding) const override {
    // The entered type decides which partners the name must not repeat; the edited one is no
    // duplicate of itself.
    const CString name = PartnerTrimmed(m_record.*m_names.name);
    // The comparison runs against the shared list as last fetched. With a partner A of type X
    // held, a new A of type Y passes and a new A of type X is refused. When the record with ID 7
    // is edited, the held 7 is skipped, but a held 9 with the same name and type is reported.
    const Record* other = DBFindFirst<Record>(*List::GetShared(), [&](const Record& held) {
      return held.*m_names.name == name && held.cType == m_record.cType && (adding || held.ID != m_record.ID);
    });
    return other ? m_names.takenTip : nullptr;
  }

  BOOL Save(bool adding) override {
    if (!adding) return m_record.RequestUpdate();
    // A new partner goes out with ID 0, so the add request never carries the ID of an existing
    // one.
    m_record.ID = 0;
    return m_record.RequestAdd();
  }

  BOOL SetInvalid(const GridTableMap& rows, int flag) override {
    // The rows go into a temporary list of their own, so the shared list's records are not changed
    // by a request that may fail.
    List chosen;
    for (const auto& [key, row] : rows) {
      auto record = std::make_unique<Record>();
      Record::FromTableRow(record.get(), row);
      record->cUCode = PageHost().g_factoryCode;
      record->bInvalid = flag;
      // The record is released to the list only once it is filled; until then the unique_ptr frees
      // it if a step throws.
      chosen.AddTail(record.release());
    }
    return chosen.RequestSetInvalid();
  }

 private:
  PartyNames<Record> m_names;
  Record m_record;
};

// ---- order issuers -----------------------------------------------------------------------------

const std::vector<CString>& IssuerLevels() {
  // Built on the first call and kept. The combo row takes texts, so the levels are texts here, and
  // ReadForm turns the chosen one back into a number.
  static const std::vector<CString> levels{u"0", u"1", u"2", u"3", u"4", u"5"};
  return levels;
}

// The issuer book reaches the password cell only through this function, so the masking cell is put
// in place on first use and found by the cast afterwards. A form whose rows were built anew gets
// its masking cell the same way. Null means that the form has no password row, and callers must
// allow for it.
CGridPasswordItem* IssuerPasswordCell(CBCGPGridCtrl* form) {
  CBCGPGridRow* row = FindInputGridRow(form, u"cLoginPassword");
  if (!row) return nullptr;
  if (auto* cell = dynamic_cast<CGridPasswordItem*>(row->GetItem(1))) return cell;
  // The form builds a text cell; the page shows only the mask in its place.
  auto cell = std::make_unique<CGridPasswordItem>();
  // The plain pointer is taken before release() empties the unique_ptr, since the caller still
  // needs the cell after the row has it.
  CGridPasswordItem* kept = cell.get();
  row->ReplaceItem(1, cell.release());
  return kept;
}

// Editing and the read-only state are switched together, so the two cannot disagree. A null cell
// is accepted, as the form may lack the row.
void PartnerCloseCell(CBCGPGridItem* cell, BOOL closed) {
  if (!cell) return;
  cell->AllowEdit(!closed);
  cell->SetReadOnly(closed);
}

class CIssuerBook : public CPartnerBook {
 public:
  const char16_t* NameField() const override { return u"cCusName"; }

  BOOL LoadRows(GridTableMap& rows, int voided) override {
    return CDBFaDanFangList::GetShared()->RequestTableRows(rows, voided);
  }

  void ClearInputs(CBCGPGridCtrl* form) override {
    for (const char16_t* key : {u"cCusName", u"cCusPhone", u"cCusMemo", u"cAddr"})
      SetInputGridValue(form, key, CString());
    SetInputGridDouble(form, u"fYuE", 0.0);
    for (const char16_t* key : {u"bDeleted", u"bOurFactory", u"iAllowLogin"}) SetInputGridValue(form, key, kPartnerNo);
    // The row is made a combo of the levels first and given its value after, so "0" is set on the
    // finished row. Its present required state is passed in, so that rebuilding does not drop it.
    if (CBCGPGridRow* level = FindInputGridRow(form, u"iLevel")) {
      InitInputGridComboRow(level, u"优先级", u"iLevel", IssuerLevels(), TRUE, TRUE, IsInputGridRowRequired(level));
      SetInputGridValue(form, u"iLevel", u"0");
    }
    if (CBCGPGridItem* account = GetInputGridValueItem(form, u"cLoginAccount")) {
      account->SetValue(_variant_t(CString()));
      // The colour -1 stands for the grid's default and takes back the grey that
      // SetIssuerLoginEditable gives the placeholder.
      account->SetTextColor(static_cast<COLORREF>(-1));
      PartnerCloseCell(account, TRUE);
    }
    // The password is closed to match iAllowLogin, which was just set to 否.
    if (CGridPasswordItem* password = IssuerPasswordCell(form)) {
      password->SetSecret(CString());
      PartnerCloseCell(password, TRUE);
    }
  }

  // The name is compared exactly, so only the row that carries the default issuer's name itself is
  // refused.
  const char16_t* RefuseEdit(const GridRowMap& row) const override {
    return PartnerRowText(row, u"cCusName") == kDefaultIssuerName ? u"该默认客户不允许修改!" : nullptr;
  }

  // The record is built field by field from the row's texts, then written to the form from the
  // record, so form and record start the edit with the same values.
  void BeginEdit(const GridRowMap& row, CBCGPGridCtrl* form) override {
    m_record.Reset();
    m_record.ID = DBLeadingInt64(PartnerRowText(row, u"ID"));
    m_record.cCusCode = PartnerRowText(row, u"cCusCode");
    m_record.cCusName = PartnerRowText(row, u"cCusName");
    m_record.cCusMemo = PartnerRowText(row, u"cCusMemo");
    m_record.cCusPhone = PartnerRowText(row, u"cCusPhone");
    m_record.cAddr = PartnerRowText(row, u"cAddr");
    m_record.cOAUcode = PartnerRowText(row, u"cOAUcode");
    m_record.fYuE = DBLeadingReal(PartnerRowText(row, u"fYuE"));
    m_record.bDeleted = PartnerFlagOf(PartnerRowText(row, u"bDeleted"));
    m_record.bOurFactory = PartnerFlagOf(PartnerRowText(row, u"bOurFactory"));
    m_record.iAllowLogin = PartnerFlagOf(PartnerRowText(row, u"iAllowLogin"));
    m_record.iLevel = static_cast<int>(DBLeadingInt64(PartnerRowText(row, u"iLevel")));
    m_record.cLoginAccount = PartnerRowText(row, u"cLoginAccount");
    // The password as the service sent it: its marker of a stored one, or nothing.
    const CDBFaDanFangData* held = DBFindFirst<CDBFaDanFangData>(
        *CDBFaDanFangList::GetShared(), [&](const CDBFaDanFangData& issuer) { return issuer.ID == m_record.ID; });
    // An issuer that is not in the shared list counts as having no password, and its cell then
    // shows nothing instead of the mask.
    m_record.cLoginPassword = held ? held->cLoginPassword : CString();
    m_record.cucode = PageHost().g_factoryCode;

    SetInputGridValue(form, u"cCusName", m_record.cCusName);
    SetInputGridValue(form, u"cCusPhone", m_record.cCusPhone);
    SetInputGridValue(form, u"cCusMemo", m_record.cCusMemo);
    // Save reads the address back, so it is written too.
    SetInputGridValue(form, u"cAddr", m_record.cAddr);
    SetInputGridDouble(form, u"fYuE", m_record.fYuE);
    SetInputGridValue(form, u"bDeleted", PartnerYesNo(m_record.bDeleted));
    SetInputGridValue(form, u"bOurFactory", PartnerYesNo(m_record.bOurFactory));
    SetInputGridValue(form, u"iAllowLogin", PartnerYesNo(m_record.iAllowLogin));
    CString level;
    level.Format(u"%d", m_record.iLevel);
    SetInputGridValue(form, u"iLevel", level);
    if (CBCGPGridItem* account = GetInputGridValueItem(form, u"cLoginAccount")) {
      // The default colour is restored before the real account is shown, since the cell may still
      // be grey from a placeholder.
      account->SetTextColor(static_cast<COLORREF>(-1));
      account->SetValue(_variant_t(m_record.cLoginAccount));
    }
    if (CGridPasswordItem* password = IssuerPasswordCell(form))
      password->SetSecret(m_record.cLoginPassword.IsEmpty() ? CString() : CString(kGridSecretMask));
    // This has to follow the writing of the account, because it tests whether that cell is empty
    // before putting the placeholder there. Called earlier, it would judge the text of the issuer
    // shown before.
    SetIssuerLoginEditable(form, m_record.iAllowLogin ? TRUE : FALSE);
  }

  // The login account is left out on purpose: an edited record keeps the account BeginEdit took
  // from the row, and a new one has none. The grey placeholder in the cell therefore never reaches
  // the record.
  CString ReadForm(CBCGPGridCtrl* form, bool adding) override {
    if (adding) m_record.Reset();
    m_record.cucode = PageHost().g_factoryCode;
    const auto read = [form](const char16_t* key, CString& member) { PartnerReadText(form, key, member); };
    read(u"cCusName", m_record.cCusName);
    read(u"cCusPhone", m_record.cCusPhone);
    read(u"cCusMemo", m_record.cCusMemo);
    read(u"cAddr", m_record.cAddr);
    if (FindInputGridRow(form, u"fYuE")) m_record.fYuE = DBLeadingReal(PartnerFormText(form, u"fYuE"));
    if (FindInputGridRow(form, u"bDeleted")) m_record.bDeleted = PartnerFlagOf(PartnerFormText(form, u"bDeleted"));
    if (FindInputGridRow(form, u"bOurFactory"))
      m_record.bOurFactory = PartnerFlagOf(PartnerFormText(form, u"bOurFactory"));
    if (FindInputGridRow(form, u"iAllowLogin"))
      m_record.iAllowLogin = PartnerFlagOf(PartnerFormText(form, u"iAllowLogin"));
    if (FindInputGridRow(form, u"iLevel"))
      m_record.iLevel = static_cast<int>(DBLeadingInt64(PartnerFormText(form, u"iLevel")));
    if (const CGridPasswordItem* password = IssuerPasswordCell(form)) {
      // The mask still in the cell keeps the password as the service sent it; otherwise the cell's
      // text, an empty cell giving no password.
      if (password->GetSecret() != kGridSecretMask)
        m_record.cLoginPassword = CBase64::EncodeText(password->GetSecret());
    }
    return m_record.cCusName;
  }

  const char16_t* NameTaken(bool adding) const override {
    const CString name = PartnerTrimmed(m_record.cCusName);
    // Issuer names are compared without a type, unlike those of yarn customers and suppliers. An
    // edited issuer is told from the others by its ID, so saving it under its old name passes.
    const CDBFaDanFangData* other = DBFindFirst<CDBFaDanFangData>(
        *CDBFaDanFangList::GetShared(),
        [&](const CDBFaDanFangData& held) { return held.cCusName == name && (adding || held.ID != m_record.ID); });
    return other ? u"已存在相同的发单方名称,请修改！" : nullptr;
  }

  BOOL Save(bool adding) override {
    if (!adding) return m_record.RequestUpdate();
    m_record.ID = 0;
    return m_record.RequestAdd();
  }

  const char16_t* RefuseSetInvalid(const GridTableMap& rows, int flag) const override {
    // Restoring is open to every row. For voiding, one default issuer among the rows refuses the
    // whole request, so the other rows are not voided either.
    if (flag == 0) return nullptr;
    for (const auto& [key, row] : rows)
      if (PartnerRowText(row, u"cCusName") == kDefaultIssuerName) return u"默认客户【本厂备货】不允许作废!";
    return nullptr;
  }

  BOOL SetInvalid(const GridTableMap& rows, int flag) override {
    // This request needs only the IDs, so no records are built from the rows.
    std::vector<long long> ids;
    for (const auto& [key, row] : rows) ids.push_back(DBLeadingInt64(PartnerRowText(row, u"ID")));
    // On failure the shared list is not fetched again, and the caller leaves its rows alone.
    if (!CDBFaDanFangList::RequestSetInvalid(ids, flag)) return FALSE;
    // The pickers stop offering a voided issuer and offer a restored one.
    CDBFaDanFangList::GetShared()->RequestList();
    return TRUE;
  }

 private:
  CDBFaDanFangData m_record;
};

}  // namespace

// The first key and member belong to the code, the second pair to the name. Each key must match
// its member, because the name's key finds the form row whose text goes into the name member.
std::unique_ptr<CPartnerBook> MakeMaterialCusBook() {
  return std::make_unique<CTradingPartyBook<CDBMaterialCusMgnData, CDBMaterialCusMgnList>>(
      PartyNames<CDBMaterialCusMgnData>{u"cMaterialCusCode", u"cMaterialCusName",
                                        &CDBMaterialCusMgnData::cMaterialCusCode,
                                        &CDBMaterialCusMgnData::cMaterialCusName, u"已存在相同的客户名称,请修改！"});
}

std::unique_ptr<CPartnerBook> MakeSupplierBook() {
  return std::make_unique<CTradingPartyBook<CDBSupplierMgnData, CDBSupplierMgnList>>(
      PartyNames<CDBSupplierMgnData>{u"cSupplierCode", u"cSupplierName", &CDBSupplierMgnData::cSupplierCode,
                                     &CDBSupplierMgnData::cSupplierName, u"已存在相同的供应商名称,请修改！"});
}

std::unique_ptr<CPartnerBook> MakeIssuerBook() { return std::make_unique<CIssuerBook>(); }

// BeginEdit calls this with the issuer's login flag. Closing changes just the password cell and
// leaves the account's text as it is. Opening writes the placeholder only into an empty account
// cell, so an issuer that already has an account keeps seeing it.
void SetIssuerLoginEditable(CBCGPGridCtrl* form, BOOL allow) {
  if (CGridPasswordItem* password = IssuerPasswordCell(form)) PartnerCloseCell(password, !allow);
  if (!allow) return;
  CBCGPGridItem* account = GetInputGridValueItem(form, u"cLoginAccount");
  if (account && account->GetLabel().IsEmpty()) {
    account->SetTextColor(kIssuerGeneratedAccount);
    account->SetValue(_variant_t(CString(u"(由系统自动生成)")));
  }
}
