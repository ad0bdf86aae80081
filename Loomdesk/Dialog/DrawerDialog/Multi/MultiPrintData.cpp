/*
 * Builds the print XML in a fixed order: detail rows and yarn rows together under one details
 * element, then the phone, then the worker, process and direction. BuildMultiPrintDataSet decides
 * which rows exist, and the two helpers fill one row each. Size columns are numbered by their
 * position in the input's size list, so that list sets the meaning of a column for the whole
 * print.
 */
#include "MultiPrintData.h"

#include <tinyxml.h>

#include <algorithm>
#include <map>
#include <utility>

#include "Decimal.h"
#include "PrintDataSet.h"

// Walking the dictionary gives its order to the result: a dictionary of S, M, L and an order
// holding L, S give S, L. An order size the dictionary lacks is dropped.
std::vector<CString> MultiPrintSizes(const std::vector<CString>& dictionary, const std::vector<CString>& orderSizes) {
  std::vector<CString> sizes;
  for (const CString& size : dictionary)
    if (std::find(orderSizes.begin(), orderSizes.end(), size) != orderSizes.end()) sizes.push_back(size);
  return sizes;
}

namespace {

constexpr int kMinimumSizes = 10;

void AddDetailRow(TiXmlElement* details, const MultiPrintInput& in, const ColourRowInput& row) {
  TiXmlElement* element = AddDataSetRow(details, "收发明细");
  // The input pointer is dereferenced here without a test, so the caller must have checked it for
  // null.
  const CDBWeavingOrderRdForMulti& header = in.input->header;
  AddXmlTextElement(u"加工单号", in.order, element);
  AddXmlTextElement(u"主色名", row.MainColorInfo, element);
  AddXmlTextElement(u"主色号", row.MainColor, element);
  AddXmlTextElement(u"主色缸号", row.MainColorNo, element);
  AddXmlTextElement(u"配色名", row.MatchColorInfo, element);
  AddXmlTextElement(u"配色号", row.MatchColor, element);
  AddXmlTextElement(u"配色缸号", row.MatchColorNo, element);
  AddXmlTextElement(u"款号", header.cKuanhao, element);
  for (int i = 1; i <= 10; ++i)
    AddXmlTextElement(NumberedName(u"自定义字段%d", i), header.GetFieldText(NumberedName(u"cUserDefine%d", i)),
                      element);
  AddXmlTextElement(u"交期", header.cDeliveryDate, element);
  int pieces = 0;
  double weight = 0.0;
  int i = 1;
  // The loop follows the listed sizes, not the row's own, so column 2 is the same size in every
  // row. A listed size the row lacks prints 0 pieces, and a row entry outside the list reaches
  // neither a column nor the totals.
  for (const CString& size : in.sizes) {
    const auto found = row.sizes.find(size);
    const SizeAmount amount = found == row.sizes.end() ? SizeAmount{} : found->second;
    pieces += amount.pieces;
    weight += amount.weight;
    AddXmlTextElement(NumberedName(u"尺码%d件数", i), IntText(amount.pieces), element);
    AddXmlTextElement(NumberedName(u"尺码%d重量", i), ExactWeightText(in.inputWeight ? amount.weight : 0.0), element);
    AddXmlTextElement(NumberedName(u"尺码%d", i), size, element);
    ++i;
  }
  // Fills the columns up to ten with blanks: three sizes leave 4 to 10 empty, while twelve sizes
  // skip this loop and all print.
  for (; i <= kMinimumSizes; ++i) {
    AddXmlTextElement(NumberedName(u"尺码%d", i), CString(), element);
    AddXmlTextElement(NumberedName(u"尺码%d件数", i), CString(), element);
    AddXmlTextElement(NumberedName(u"尺码%d重量", i), CString(), element);
  }
  AddXmlTextElement(u"件数合计", IntText(pieces), element);
  AddXmlTextElement(u"重量合计", ExactWeightText(in.inputWeight ? weight : 0.0), element);
}

using RequirementTable = std::map<CString, std::pair<double, double>>;  // colour -> (fYuji, fLeiji)

void AddYarnRow(TiXmlElement* details, const MultiPrintInput& in, const RequirementTable& requirement,
                const CString& colour, const YarnRow& yarn) {
  TiXmlElement* element = AddDataSetRow(details, "纱线明细");
  AddXmlTextElement(u"加工单号", in.order, element);
  AddXmlTextElement(u"款号", in.input ? in.input->header.cKuanhao : CString(), element);
  AddXmlTextElement(u"色号", colour, element);
  AddXmlTextElement(u"颜色", yarn.cColorInfo, element);
  AddXmlTextElement(u"缸号", yarn.cColorCylinder, element);
  AddXmlTextElement(u"成分", yarn.cChengfen, element);
  AddXmlTextElement(u"纱支", yarn.cShazhi, element);
  AddXmlTextElement(u"当前发出", ExactWeightText(yarn.fWeight), element);
  AddXmlTextElement(u"当前需求量", ExactWeightText(yarn.YarnEstimateWeight), element);
  const auto need = requirement.find(colour);
  const bool known = need != requirement.end();
  // An unlisted colour number prints blank here, which keeps it apart from a listed one whose
  // value is 0.
  AddXmlTextElement(u"总需求量", known ? ExactWeightText(need->second.first) : CString(), element);
  AddXmlTextElement(u"累计发量", known ? ExactWeightText(need->second.second) : CString(), element);
  // An estimate of 12 with 5 already issued prints 7. An unlisted colour number counts as nothing
  // issued and prints 12.
  AddXmlTextElement(u"差数", ExactWeightText(yarn.YarnEstimateWeight - (known ? need->second.second : 0.0)), element);
  AddXmlTextElement(u"收发状态", in.mode == 0 ? u"发出" : u"收回", element);
}

}  // namespace

CString BuildMultiPrintDataSet(const MultiPrintInput& in) {
  TiXmlDocument document;
  TiXmlElement* root = MakePrintDataSetDocument(document);
  TiXmlElement* details = AddDataSetRow(root, "details");
  // Without kept input there are no detail rows, but the yarn rows below can still print. A colour
  // row with no size entries is left out.
  if (in.input)
    for (const auto& [rowNo, row] : in.input->rows)
      if (!row.sizes.empty()) AddDetailRow(details, in, row);
  if (in.withYarn && in.yarn) {
    RequirementTable requirement;
    // try_emplace leaves an existing key alone, which is what keeps the first values of a repeated
    // colour number.
    for (const YarnRequirement& element : in.requirement)
      requirement.try_emplace(element.cSehao, element.fYuji, element.fLeiji);
    for (const auto& [colour, yarn] : *in.yarn) AddYarnRow(details, in, requirement, colour, yarn);
  }
  AddXmlTextElement(u"联系电话", in.phone, AddDataSetRow(root, "本厂信息表"));
  TiXmlElement* other = AddDataSetRow(root, "其它信息");
  AddXmlTextElement(u"员工", in.worker, other);
  AddXmlTextElement(u"工序", in.process, other);
  AddXmlTextElement(u"收发状态", in.mode == 0 ? u"发出" : u"收回", other);
  return PrintDataSetText(document);
}
