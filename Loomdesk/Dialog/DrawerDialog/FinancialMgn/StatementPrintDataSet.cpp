#include "StatementPrintDataSet.h"

#include <tinyxml.h>

#include <map>

#include "DBSalary.h"
#include "XmlHelpers.h"

namespace {

// The detail cells each kind prints, by field name.
const std::map<CString, CString>& DetailElements(StatementKind kind) {
  static const std::map<CString, CString> pieceRate = {{u"cWeaveOrder", u"加工单号"}, {u"nReceiptNum", u"收发数量"},
                                                       {u"fUnitGongJia", u"工价"},    {u"fZongGongJia", u"总工价"},
                                                       {u"cKuanhao", u"款号"},        {u"cChiMa", u"尺码"},
                                                       {u"cMainClrName", u"主色号"},  {u"cMainClrInfo", u"主色颜色"},
                                                       {u"cMatchClrName", u"配色号"}, {u"cMatchClrInfo", u"配色颜色"}};
  static const std::map<CString, CString> shipping = {
      {u"cSFMgnCode", u"发货单号"}, {u"cCode", u"加工单号"},      {u"fPriceSingle", u"加工单价"},
      {u"fPrice", u"总价"},         {u"nJianshu", u"件数"},       {u"cKuanhao", u"款号"},
      {u"cChiMa", u"尺码"},         {u"cMainClrName", u"主色号"}, {u"dFinishedDate", u"完结时间"}};
  return kind == StatementKind::PieceRate ? pieceRate : shipping;
}

CString PrintInt(int value) {
  CString text;
  text.Format(u"%d", value);
  return text;
}

CString PrintMoney(double value) { return Decimal::FromDouble(value, Decimal::kMoneyPlaces).ToCString(); }

}  // namespace

CString StatementTemplatePath(const CString& programFolder, StatementKind kind, int view) {
  if (kind == StatementKind::Shipping) return programFolder + u"\\Rpts\\结算单\\发货结算单.repx";
  if (view == 0) return programFolder + u"\\Rpts\\结算单\\按加工单.repx";
  if (view == 1) return programFolder + u"\\Rpts\\结算单\\按颜色尺码.repx";
  return programFolder + u"\\Rpts\\结算单\\按收发明细.repx";
}

CString BuildStatementDataSet(const StatementPrintInput& input) {
  const CDBSalarySettle& settle = *input.settle;
  TiXmlDocument document;
  document.LinkEndChild(new TiXmlDeclaration("1.0", "UTF-8", "yes"));  // the document owns its nodes
  auto* root = new TiXmlElement("NewDataSet");
  document.LinkEndChild(root);

  auto* head = new TiXmlElement("主单");
  root->LinkEndChild(head);
  const bool pieceRate = input.kind == StatementKind::PieceRate;
  CString customer = settle.cCusName;
  if (pieceRate && input.userName) {
    const CString name = input.userName(settle.cCusName);
    if (!name.IsEmpty()) customer = name;
  }
  XmlAddTextElement(head, u"结算单号", PrintInt(settle.ID));
  XmlAddTextElement(head, u"结算类型", pieceRate ? u"工价结算单" : u"发货结算单");
  XmlAddTextElement(head, u"返工件数", PrintInt(settle.nFgNum));
  XmlAddTextElement(head, u"总件数", PrintInt(settle.nTotalNum));
  XmlAddTextElement(head, u"总工价", PrintMoney(settle.zgj));
  XmlAddTextElement(head, u"结算金额", PrintMoney(settle.JE));
  XmlAddTextElement(head, u"备注", settle.Remark);
  XmlAddTextElement(head, u"结算日期", settle.DateStart + u" 至 " + settle.DateEnd);
  XmlAddTextElement(head, u"客户", customer);
  XmlAddTextElement(head, u"操作时间", input.now);
  XmlAddTextElement(head, u"操作人", settle.Operator);
  XmlAddTextElement(head, u"实付or实收金额", PrintMoney(settle.sfje));

  const auto& elements = DetailElements(input.kind);
  if (input.tickedRows)
    for (const auto& [key, row] : *input.tickedRows) {
      auto* record = new TiXmlElement("收发记录");
      root->LinkEndChild(record);
      for (const auto& [field, cell] : row) {  // the row keeps its cells in ordinal order of the fields
        const auto found = elements.find(CString(field.Name()));
        if (found != elements.end()) XmlAddTextElement(record, found->second, cell.m_strText);
      }
    }
  if (input.items)
    for (const StatementItem& item : *input.items) {
      auto* element = new TiXmlElement("加减项");
      root->LinkEndChild(element);
      XmlAddTextElement(element, u"款项名称", item.name);
      XmlAddTextElement(element, u"款项金额", item.amount.ToCString());
      XmlAddTextElement(element, u"款项日期", item.date);
      XmlAddTextElement(element, u"款项备注", item.remark);
    }

  TiXmlPrinter printer;
  printer.SetIndent("    ");
  printer.SetLineBreak("\n");
  document.Accept(&printer);
  return CString::FromUtf8(printer.CStr());
}
