// Writes loomserve's factory defaults of the grid field settings to stdout:
// for each service table the built-in columns of the first local table it
// feeds (field = column id, caption = default caption, shown as the column,
// order = column position), else its user-defined fields. Run once after the
// built-in columns change; its output is service/grid_field_defaults.json.
#include <algorithm>
#include <cstdio>
#include <iterator>
#include <string>

#include "DBGridFieldSet.h"
#include "GridCtrlTableAttributeOp.h"
#include "GridFieldSetMgr.h"

namespace {

// Tables that only pages apply, each with the local table they feed.
CString PageTableKey(int index) {
  switch (index) {
    case 27:
      return tablekey::XML_TABLE_FuliaoRK;
    case 28:
      return tablekey::XML_TABLE_FuliaoCK;
    case 29:
      return tablekey::XML_TABLE_FuliaoMgn;
    case 30:
      return tablekey::XML_SUPPLIER_MGN;
    case 31:
      return tablekey::XML_MATERIALCUS_MGN;
    case 32:
      return tablekey::XmlYarnMgnRecordSale;
    default:
      return CString();
  }
}

constexpr int kUserDefinedFields = 10;

// The style table (18) feeds no local table: its fields are the style record's own, shown, with
// the user-defined fields hidden after them.
constexpr int kStyleTable = 18;
struct BuiltInField {
  const char16_t* field;
  const char16_t* caption;
  int type;
};
constexpr BuiltInField kStyleFields[] = {
    {u"cStyleNo", u"款号", kFieldText},
    {u"cStyleName", u"款式名称", kFieldText},
    {u"cNeedleType", u"针型", kFieldText},
    {u"cYarnType", u"纱线种类", kFieldText},
    {u"fWeight", u"单件重量", kFieldDecimal1 + 1},
    {u"fWasteYarnWeight", u"单件废纱重量", kFieldDecimal1 + 1},
    {u"fPrice", u"单价", kFieldDecimal1 + 1},
    {u"fGongJia", u"工价", kFieldDecimal1 + 1},
    {u"cStyleMemo", u"款式说明", kFieldText},
    {u"cProductionMemo", u"生产说明", kFieldText},
};

// The defective and rework tables (15, 16) also give their page's entry form: these fields shown
// in this order (the count required), the record grid's other columns hidden behind them.
constexpr const char16_t* kReworkEntryFields[] = {
    u"cBarCode",      u"cUserName",         u"cProName",         u"cWeaveOrder",
    u"cKuanhao",      u"cMainClrName",      u"cMainClrCylinder", u"cMainClrInfo",
    u"cMatchClrName", u"cMatchClrCylinder", u"cMatchClrInfo",    u"cChiMa",
    u"nNum",          u"fUnitPrice",        u"fTotalPrice",      u"cReason"};

// The accessory stock-in and stock-out tables (27, 28) give the page's entry forms the same way:
// the number and the count required; the maker and the kind, which the page sets, hidden.
constexpr const char16_t* kAccessoryEntryFields[] = {
    u"cFuliaoNo", u"cName",        u"cBigCategory", u"cMidCategory", u"cSmallCategory",
    u"cColor",    u"cComposition", u"cCompany",     u"fUnitPrice",   u"nNumber",
    u"fPrice",    u"cSupplier",    u"cLocation",    u"cOperateTime", u"cMemo"};

struct EntryFormTable {
  int index;
  const char16_t* const* first;
  const char16_t* const* last;
  const char16_t* count;  // the required count field; the accessories' number is required too
};
constexpr EntryFormTable kEntryFormTables[] = {
    {15, std::begin(kReworkEntryFields), std::end(kReworkEntryFields), u"nNum"},
    {16, std::begin(kReworkEntryFields), std::end(kReworkEntryFields), u"nNum"},
    {27, std::begin(kAccessoryEntryFields), std::end(kAccessoryEntryFields), u"nNumber"},
    {28, std::begin(kAccessoryEntryFields), std::end(kAccessoryEntryFields), u"nNumber"}};

const EntryFormTable* EntryForm(int index) {
  for (const EntryFormTable& form : kEntryFormTables)
    if (form.index == index) return &form;
  return nullptr;
}

int EntryFieldType(const CString& field) {
  if (field == u"nNum" || field == u"nNumber") return kFieldInteger;
  if (field == u"fUnitPrice" || field == u"fTotalPrice" || field == u"fPrice") return kFieldDecimal1 + 1;
  if (field == u"cOperateTime") return kFieldDate;
  return kFieldText;
}

void AddEntryForm(const EntryFormTable& form, const tag_GridCtrl_TableAtrri& attr, const CString& table,
                  CDBGridFieldSetList& all) {
  int sort = 0;
  auto add = [&](const CString& id, int shown) {
    const int mustFill = id == form.count || (form.index >= 27 && id == u"cFuliaoNo") ? 1 : 0;
    all.AddCopy(CDBGridFieldSet(id, attr.mapColumns.at(id).strColShowName, shown, ++sort, 0, shown,
                                shown ? EntryFieldType(id) : kFieldText, CString(), table, CString(), mustFill));
  };
  for (const char16_t* const* field = form.first; field != form.last; ++field)
    if (attr.mapColumns.count(*field)) add(*field, 1);
  for (const auto& [position, id] : attr.mapColIndex)
    if (std::find(form.first, form.last, id) == form.last) add(id, 0);
}

}  // namespace

int main() {
  CDBGridFieldSetList all;
  for (int index = 0; index < kGridFieldTableCount; ++index) {
    const CString table = GridFieldTableName(index);
    if (table.IsEmpty()) continue;
    const std::vector<CString> keys = CGridFieldSetMgr::LocalTableKeys(index);
    const CString key = keys.empty() ? PageTableKey(index) : keys.front();
    tag_GridCtrl_TableAtrri attr;
    if (!key.IsEmpty()) CGridCtrlTableAttributeOp::GetInstance()->GetTableAttr(key, &attr, TRUE);
    if (attr.mapColumns.empty()) {
      int sort = 0;
      if (index == kStyleTable)
        for (const BuiltInField& f : kStyleFields)
          all.AddCopy(CDBGridFieldSet(f.field, f.caption, 1, ++sort, 0, 1, f.type, CString(), table));
      for (int n = 1; n <= kUserDefinedFields; ++n) {
        CString field, caption;
        field.Format(u"cUserDefine%d", n);
        caption.Format(u"自定义%d", n);
        all.AddCopy(CDBGridFieldSet(field, caption, 0, ++sort, 0, 0, kFieldText, CString(), table));
      }
      continue;
    }
    if (const EntryFormTable* form = EntryForm(index)) {
      AddEntryForm(*form, attr, table, all);
      continue;
    }
    for (const auto& [position, id] : attr.mapColIndex) {
      const tag_GridCtrl_FieldData& column = attr.mapColumns.at(id);
      all.AddCopy(CDBGridFieldSet(id, column.strColShowName, column.isShow, position, 0, column.isShow, kFieldText,
                                  CString(), table));
    }
  }
  // One record a line, so that a change of the built-in columns reads as a small diff.
  std::string out = "[\n";
  for (POSITION pos = all.GetHeadPosition(); pos != nullptr;) {
    const auto* setting = dynamic_cast<const CDBGridFieldSet*>(all.GetNext(pos));
    out += "  " + setting->ToJson(CObjectReflectJson::MemberOrder::Registration).ToUtf8();
    out += pos != nullptr ? ",\n" : "\n";
  }
  out += "]\n";
  std::fputs(out.c_str(), stdout);
  return 0;
}
