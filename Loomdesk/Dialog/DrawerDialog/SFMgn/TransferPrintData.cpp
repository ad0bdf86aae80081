/*
 * Builds the XML text that a transfer print reads, as a flat list under one NewDataSet root. The
 * 主单 elements come first and the 子单 elements after them, as siblings and not nested. A line is
 * tied to its document only by its 主单号, which holds the transfer code that the document carries as
 * 单号. The tree is built in memory, printed once and returned as a CString.
 */
#include "TransferPrintData.h"

#include <tinyxml.h>

#include "DBFaDanFang.h"
#include "DBProinvtrans.h"
#include "XmlHelpers.h"

CString TransferPrintDataset(const CDBFactoryListData& factory, const CDBProinvtransRecordList& documents,
                             const CDBProinvtransRecordsList& lines) {
  TiXmlDocument document;
  document.LinkEndChild(new TiXmlDeclaration("1.0", "UTF-8", "yes"));  // the document owns its nodes
  auto* root = new TiXmlElement("NewDataSet");
  document.LinkEndChild(root);
  const CStaticXmlDocument* xml = GetStaticXmlDocument();
  for (int i = 0; i < static_cast<int>(documents.GetCount()); ++i) {
    const CDBProinvtransRecord* header = documents.GetAtIndex(i);
    if (!header) continue;
    auto* element = new TiXmlElement("主单");
    // Linking hands the element to the tree, which frees it with the document; the pointer stays
    // usable for adding the children.
    root->LinkEndChild(element);
    xml->XmlAddTextElement(element, u"单号", header->cTransferCode);
    xml->XmlAddTextElement(element, u"操作人", header->cMaker);
    xml->XmlAddTextElement(element, u"审核人", header->cChecker);
    xml->XmlAddTextElement(element, u"备注", header->cMemo);
    xml->XmlAddTextElement(element, u"时间", header->dDate);
    xml->XmlAddTextElement(element, u"经办人", header->cHandlePerson);
    // The factory's details are repeated in each 主单, as no element of their own holds them.
    xml->XmlAddTextElement(element, u"本厂信息-工厂名称", factory.cName);
    xml->XmlAddTextElement(element, u"本厂信息-联系人", factory.cContactPerson);
    xml->XmlAddTextElement(element, u"本厂信息-联系电话", factory.cContactPhone);
  }
  for (int i = 0; i < static_cast<int>(lines.GetCount()); ++i) {
    const CDBProinvtransRecords* line = lines.GetAtIndex(i);
    if (!line) continue;
    auto* element = new TiXmlElement("子单");
    root->LinkEndChild(element);
    CString number, pieces;
    // The number comes from the place in the list, so a null entry leaves a gap: with the second
    // of three missing, the lines read 1 and 3.
    number.Format(u"%d", i + 1);
    pieces.Format(u"%d", line->nJianshu);
    xml->XmlAddTextElement(element, u"序号", number);
    xml->XmlAddTextElement(element, u"件数", pieces);
    xml->XmlAddTextElement(element, u"主单号", line->cTransferCode);
    xml->XmlAddTextElement(element, u"款号", line->cKuanhao);
    xml->XmlAddTextElement(element, u"主色色号", line->cMainClrName);
    xml->XmlAddTextElement(element, u"主色色名", line->cMainClrInfo);
    xml->XmlAddTextElement(element, u"主色缸号", line->cMainClrCylinder);
    xml->XmlAddTextElement(element, u"配色色号", line->cMatchClrName);
    xml->XmlAddTextElement(element, u"配色色名", line->cMatchClrInfo);
    xml->XmlAddTextElement(element, u"配色缸号", line->cMatchClrCylinder);
    xml->XmlAddTextElement(element, u"尺码", line->cChima);
    xml->XmlAddTextElement(element, u"调拨仓库", line->cCangKuNew);
    xml->XmlAddTextElement(element, u"原仓库", line->cCangKu);
    xml->XmlAddTextElement(element, u"操作人", line->cMaker);
    xml->XmlAddTextElement(element, u"备注", line->cMemo2);
  }
  TiXmlPrinter printer;
  printer.SetIndent("    ");
  printer.SetLineBreak("\n");
  document.Accept(&printer);
  // The printer's buffer is read as UTF-8, the encoding the declaration names, and must be
  // converted before the printer goes out of scope.
  return CString::FromUtf8(printer.CStr());
}
