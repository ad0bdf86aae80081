/*
 * Loads and saves card field settings as small XML files, one per name. Loading tries the file
 * first, then the registered default, and writes that default out so that a later load finds a
 * file. ReadCardFile and SaveCardAttr must agree on element and attribute names, as each is the
 * other's counterpart. Field order in the file is the order on the card.
 */
#include "CardCtrlTableAttri.h"

#include <glog/logging.h>
#include <tinyxml.h>

#include "FileHelpers.h"
#include "TableAttrXml.h"
#include "XmlHelpers.h"

namespace {

constexpr char kRoot[] = "CardAttr";
constexpr char kField[] = "Field";

// A missing attribute gives an empty string instead of a null pointer; ReadCardFile uses that to
// detect a field without an id.
CString Utf8Attribute(const TiXmlElement* e, const char* name) {
  const char* v = e->Attribute(name);
  return v ? CString(v) : CString();
}

// Everything is gathered in a local and moved to out at the end, so a file rejected halfway leaves
// out unchanged.
BOOL ReadCardFile(const CString& path, CCardAttr& out) {
  TiXmlDocument doc;
  if (!XmlLoadFile(doc, path)) return FALSE;
  const TiXmlElement* root = doc.RootElement();
  if (!root || std::string(root->Value()) != kRoot) return FALSE;
  CCardAttr attr;
  // A missing attribute leaves the preset 1 in place, so pictures, and below the fields, are shown
  // unless the file says 0.
  int flag = 1;
  root->QueryIntAttribute("ShowPicture", &flag);
  attr.bShowPicture = flag ? TRUE : FALSE;
  for (const TiXmlElement* f = root->FirstChildElement(kField); f; f = f->NextSiblingElement(kField)) {
    CardFieldItem item;
    item.strFieldId = Utf8Attribute(f, "id");
    item.strShowName = Utf8Attribute(f, "name");
    int show = 1;
    f->QueryIntAttribute("show", &show);
    item.bShow = show ? TRUE : FALSE;
    // One field without an id rejects the whole file, not just that field.
    if (item.strFieldId.IsEmpty()) return FALSE;
    attr.fields.push_back(item);
  }
  out = std::move(attr);
  return TRUE;
}

}  // namespace

std::vector<CString> CCardAttr::ShownFieldIds() const {
  std::vector<CString> ids;
  for (const CardFieldItem& f : fields)
    if (f.bShow) ids.push_back(f.strFieldId);
  return ids;
}

// No separator is added, so the folder must already end with one.
CString CCardCtrlTableAttri::FilePath(const CString& strName) { return GetUserTableConfigDir() + strName + u".XML"; }

CCardAttr CCardCtrlTableAttri::LoadCardAttr(const CString& strName) {
  CCardAttr attr;
  const CString path = FilePath(strName);
  if (ReadCardFile(path, attr)) return attr;
  // A file that does not exist is the normal first use and is not logged; only one that exists but
  // cannot be read is.
  if (TableAttrFileExists(path)) LOG(WARNING) << "card settings " << path.ToUtf8() << " unreadable: defaults used";
  auto it = m_defaults.find(strName);
  attr = it == m_defaults.end() ? CCardAttr{} : it->second;
  // The result is not checked: the caller gets the settings even when they could not be written.
  SaveCardAttr(strName, attr);
  return attr;
}

BOOL CCardCtrlTableAttri::SaveCardAttr(const CString& strName, const CCardAttr& attr) const {
  if (!CreateDirectoryTree(GetUserTableConfigDir())) return FALSE;
  TiXmlDocument doc;
  doc.LinkEndChild(new TiXmlDeclaration("1.0", "UTF-8", ""));  // owned by the document
  auto* root = new TiXmlElement(kRoot);
  doc.LinkEndChild(root);
  root->SetAttribute("ShowPicture", attr.bShowPicture ? 1 : 0);
  for (const CardFieldItem& f : attr.fields) {
    auto* e = new TiXmlElement(kField);
    e->SetAttribute("id", f.strFieldId.ToUtf8().c_str());
    e->SetAttribute("name", f.strShowName.ToUtf8().c_str());
    e->SetAttribute("show", f.bShow ? 1 : 0);
    // The root takes ownership of the element, as the document does of the root, so nothing is
    // deleted here.
    root->LinkEndChild(e);
  }
  if (!XmlSaveFile(doc, FilePath(strName))) {
    LOG(WARNING) << "card settings " << FilePath(strName).ToUtf8() << " not written";
    return FALSE;
  }
  return TRUE;
}

CCardCtrlTableAttri& GetCardCtrlTableAttri() {
  static CCardCtrlTableAttri attri;  // UI thread only
  return attri;
}
