/*
 * Converts lists of field settings to XML and back with TinyXML. Under one root element stand
 * pairs of siblings: a TableName, then an ItemCount whose text is the number of items and whose
 * children Item0, Item1 and so on hold one setting each. AddItems writes that layout and ReadItems
 * reads it, so the element names in the two must stay the same. The name of the root element is
 * not checked on reading.
 */
#include "FieldSetFile.h"

#include <tinyxml.h>

#include <cstdlib>
#include <memory>
#include <vector>

#include "GridCtrlTableAttri.h"
#include "XmlHelpers.h"

namespace fieldsetfile {

namespace {

constexpr char kRoot[] = "GridFieldConfig";
constexpr char kTableName[] = "TableName";
constexpr char kItemCount[] = "ItemCount";

void AddTextElement(const char* name, const CString& value, TiXmlElement* parent) {
  auto* element = new TiXmlElement(name);  // owned by the parent once linked
  XmlAddText(value, element);
  parent->LinkEndChild(element);
}

void AddIntElement(const char* name, int value, TiXmlElement* parent) {
  auto* element = new TiXmlElement(name);  // owned by the parent once linked
  XmlAddIntText(value, element);
  parent->LinkEndChild(element);
}

// The target keeps its value when the element is absent or has no text, so the initial values of a
// new CDBGridFieldSet survive for whatever the file lacks.
void ReadTextElement(const TiXmlElement* parent, const char* name, CString& target) {
  const TiXmlElement* element = parent->FirstChildElement(name);
  if (element != nullptr && element->GetText() != nullptr) target = CStringFromUtf8(element->GetText());
}

// Text that does not start with a number gives 0 through atoi, while a missing element leaves the
// target alone.
void ReadIntElement(const TiXmlElement* parent, const char* name, int& target) {
  const TiXmlElement* element = parent->FirstChildElement(name);
  if (element != nullptr && element->GetText() != nullptr) target = std::atoi(element->GetText());
}

CString ItemName(int index) {
  CString name;
  name.Format(u"Item%d", index);
  return name;
}

// ItemCount with its items, under the parent.
void AddItems(const CDBGridFieldSetList& settings, TiXmlElement* parent) {
  auto* count = new TiXmlElement(kItemCount);  // owned by the parent once linked
  parent->LinkEndChild(count);
  // The number goes in before the items because TinyXML's GetText looks only at the first child;
  // behind an Item element, ReadItems would not find it and would read a count of 0.
  XmlAddIntText(static_cast<int>(settings.GetCount()), count);
  int index = 0;
  for (POSITION pos = settings.GetHeadPosition(); pos != nullptr; ++index) {
    const auto* setting = dynamic_cast<const CDBGridFieldSet*>(settings.GetNext(pos));
    auto* item = new TiXmlElement(ItemName(index).ToUtf8().c_str());  // owned by ItemCount
    count->LinkEndChild(item);
    // An entry of another type leaves an empty ItemN behind, so the numbering has no gap and still
    // agrees with the count; ReadItems makes a setting with initial values of it.
    if (setting == nullptr) continue;
    AddTextElement("TableName", setting->TableName, item);
    AddTextElement("FieldName", setting->FieldName, item);
    AddTextElement("ShowName", setting->ShowName, item);
    AddIntElement("bShow", setting->bShow, item);
    AddIntElement("nSortId", setting->nSortId, item);
    AddIntElement("bShowWeb", setting->bShowWeb, item);
    AddTextElement("TreeCate", setting->TreeCate, item);
    AddIntElement("FieldType", setting->FieldType, item);
    AddIntElement("MustFill", setting->MustFill, item);
  }
}

// The items of an ItemCount appended; FALSE at the first item that is missing.
BOOL ReadItems(const TiXmlElement* count, CDBGridFieldSetList& settings) {
  // An ItemCount without text counts as 0 and succeeds with nothing appended. With a count of 3
  // but only Item0 and Item1 present, two settings are appended before the result is FALSE, and
  // they stay in the list.
  const int n = count->GetText() != nullptr ? std::atoi(count->GetText()) : 0;
  for (int i = 0; i < n; ++i) {
    // Items are found by name, so their order in the file does not matter but their numbers must
    // run from 0.
    const TiXmlElement* item = count->FirstChildElement(ItemName(i).ToUtf8().c_str());
    if (item == nullptr) return FALSE;
    CDBGridFieldSet setting;
    ReadTextElement(item, "TableName", setting.TableName);
    ReadTextElement(item, "FieldName", setting.FieldName);
    ReadTextElement(item, "ShowName", setting.ShowName);
    ReadIntElement(item, "bShow", setting.bShow);
    ReadIntElement(item, "nSortId", setting.nSortId);
    ReadIntElement(item, "bShowWeb", setting.bShowWeb);
    ReadTextElement(item, "TreeCate", setting.TreeCate);
    ReadIntElement(item, "FieldType", setting.FieldType);
    ReadIntElement(item, "MustFill", setting.MustFill);
    settings.AddCopy(setting);
  }
  return TRUE;
}

// The document's first element, or null when the file cannot be read as XML.
const TiXmlElement* LoadRoot(TiXmlDocument& document, const CString& path) {
  if (!XmlLoadFile(document, path)) return nullptr;
  return document.RootElement();
}

}  // namespace

BOOL WriteScreenFile(const CString& path, const CDBGridFieldSetList* settings) {
  if (settings == nullptr) return FALSE;
  TiXmlDocument document;
  auto* root = new TiXmlElement(kRoot);  // owned by the document once linked
  document.LinkEndChild(root);
  // ReadScreenFile passes over this element, so its text has no effect on reading the file back.
  AddTextElement(kTableName, u"xxxxxxxx", root);
  AddItems(*settings, root);
  return XmlSaveFile(document, path);
}

BOOL WriteAllTablesFile(const CString& path) {
  GridFieldSetMap tables;
  CDBGridFieldSetList::RequestAllTables(tables);
  std::vector<std::unique_ptr<CDBGridFieldSetList>> owned;
  // The map holds bare pointers, so ownership is taken here and the lists are deleted on return
  // whether or not the save succeeds; the map only borrows them below.
  for (auto& [name, list] : tables) owned.emplace_back(list);
  TiXmlDocument document;
  auto* root = new TiXmlElement(kRoot);  // owned by the document once linked
  document.LinkEndChild(root);
  for (const auto& [name, list] : tables) {
    AddTextElement(kTableName, name, root);
    AddItems(*list, root);
  }
  return XmlSaveFile(document, path);
}

BOOL ReadScreenFile(const CString& path, CDBGridFieldSetList& settings) {
  TiXmlDocument document;
  const TiXmlElement* root = LoadRoot(document, path);
  if (root == nullptr) return FALSE;
  for (const TiXmlElement* child = root->FirstChildElement(); child != nullptr; child = child->NextSiblingElement()) {
    // Other elements are skipped. Settings from items read before a failure remain in the caller's
    // list.
    if (child->ValueStr() == kItemCount && !ReadItems(child, settings)) return FALSE;
  }
  return TRUE;
}

BOOL ReadAllTablesFile(const CString& path, GridFieldSetMap& tables) {
  TiXmlDocument document;
  const TiXmlElement* root = LoadRoot(document, path);
  if (root == nullptr) return FALSE;
  for (const TiXmlElement* child = root->FirstChildElement(); child != nullptr; child = child->NextSiblingElement()) {
    if (child->ValueStr() != kTableName) continue;
    const CString name = CStringFromUtf8(child->GetText());
    const TiXmlElement* items = child->NextSiblingElement();
    if (items == nullptr) break;
    // The ItemCount is consumed together with its name; the loop's own step then goes on to the
    // element after the pair.
    child = items;
    if (items->ValueStr() != kItemCount) continue;
    auto list = std::make_unique<CDBGridFieldSetList>();
    // The current list is freed on this return, but the lists already put in the map stay there
    // and remain the caller's to delete.
    if (!ReadItems(items, *list)) return FALSE;
    // For a repeated name the pointer is not released, so the second list is deleted at the end of
    // this pass.
    if (tables.count(name) == 0) tables[name] = list.release();  // owned by the caller
  }
  return TRUE;
}

}  // namespace fieldsetfile
