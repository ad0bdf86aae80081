#include "PrintDataSet.h"

#include <tinyxml.h>

#include <algorithm>

#include "DBDataDic.h"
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
