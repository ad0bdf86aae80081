// Writes loomserve's factory defaults of the grid field settings to stdout:
// for each service table the built-in columns of the first local table it
// feeds (field = column id, caption = default caption, shown as the column,
// order = column position), else its user-defined fields. Run once after the
// built-in columns change; its output is service/grid_field_defaults.json.
#include <cstdio>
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
      for (int n = 1; n <= kUserDefinedFields; ++n) {
        CString field, caption;
        field.Format(u"cUserDefine%d", n);
        caption.Format(u"自定义%d", n);
        all.AddCopy(CDBGridFieldSet(field, caption, 0, n, 0, 0, kFieldText, CString(), table));
      }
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
