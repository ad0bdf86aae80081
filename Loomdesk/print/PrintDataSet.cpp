#include "PrintDataSet.h"

#include <tinyxml.h>

#include <algorithm>

#include "DBDataDic.h"
#include "Folders.h"
#include "TextConvert.h"
#include "XmlHelpers.h"

void AddXmlTextElement(const CString& name, const CString& value, TiXmlElement* parent) {
  XmlAddTextElement(parent, name, value);
}

TiXmlElement* MakePrintDataSetDocument(TiXmlDocument& document, const char* rootName) {
  document.LinkEndChild(new TiXmlDeclaration("1.0", "UTF-8", "yes"));  // the document owns its nodes
  auto* root = new TiXmlElement(rootName);
  document.LinkEndChild(root);
  return root;
}

CString PrintDataSetText(const TiXmlDocument& document) {
  TiXmlPrinter printer;
  printer.SetIndent("    ");
  printer.SetLineBreak("\n");
  document.Accept(&printer);
  return Utf8ToCString(printer.CStr());
}

void LoadGarmentSizeNames(std::list<CString>& sizeNames) {
  sizeNames.clear();
  CDBDataDicList dictionary;
  if (!dictionary.RequestList(u"成衣尺码", CString())) return;
  for (int i = 0; i < static_cast<int>(dictionary.GetCount()); ++i) {
    if (const CDBDataDicData* entry = dictionary.GetAtIndex(i)) sizeNames.push_back(entry->cTreeName);
  }
}

std::vector<CString> SortSizesByDictionary(const std::list<CString>& dictionary, const std::vector<CString>& sizes,
                                           int minimumCount) {
  std::vector<CString> sorted;
  for (const CString& entry : dictionary) {
    if (std::find(sizes.begin(), sizes.end(), entry) != sizes.end()) sorted.push_back(entry);
  }
  while (static_cast<int>(sorted.size()) < minimumCount) sorted.emplace_back();
  return sorted;
}

std::vector<CString> PrintSizeColumns(const std::list<CString>& dictionary, const std::vector<CString>& occurring,
                                      int minimumCount, int* named) {
  std::vector<CString> columns;
  for (const CString& size : SortSizesByDictionary(dictionary, occurring, 0)) AddDistinct(columns, size);
  for (const CString& size : occurring) {
    if (std::find(dictionary.begin(), dictionary.end(), size) == dictionary.end()) AddDistinct(columns, size);
  }
  if (named) *named = static_cast<int>(columns.size());
  while (static_cast<int>(columns.size()) < minimumCount) columns.emplace_back();
  return columns;
}

void AddDistinct(std::vector<CString>& list, const CString& text) {
  if (std::find(list.begin(), list.end(), text) == list.end()) list.push_back(text);
}

CString UrgencyText(int nJiaJi) {
  switch (nJiaJi) {
    case 1:
      return u"急";
    case 2:
      return u"加急";
    case 3:
      return u"特急";
    default:
      return u"不加急";
  }
}

CString OrderPictureFolder(const CString& order) {
  return GetUserOrderFolder() + u"发织单库\\" + order + u"\\图片文件\\";
}

CString OrderPicturePath(const CString& order, const CString& fileName) { return OrderPictureFolder(order) + fileName; }

CString IntText(long long value) {
  CString text;
  text.Format(u"%lld", value);
  return text;
}

CString MoneyText(double value) {
  CString text;
  text.Format(u"%.2f", value);
  return text;
}

CString WeightText(double value) {
  CString text;
  text.Format(u"%.4f", value);
  return text;
}

TiXmlElement* AddDataSetRow(TiXmlElement* root, const char* table) {
  auto* row = new TiXmlElement(table);
  root->LinkEndChild(row);  // the document owns its nodes
  return row;
}

CString NumberedName(const char16_t* format, int number) {
  CString name;
  name.Format(format, number);
  return name;
}
