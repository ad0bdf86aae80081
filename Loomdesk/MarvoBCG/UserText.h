// The auto-text store: texts users typed into inputs, remembered per input
// (a dialog id and a combo id) so that the inputs offer them again in later
// runs. The list's order is the offering order, newest first, and the order
// of the file "AutoTextZYR.txf" (the tagged record format).
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "CString.h"
#include "DataListMid.h"

class CFile;
class CWnd;

// What the store fills with an input's texts (the pinyin combo box implements it).
class IUserTextCombo {
 public:
  virtual ~IUserTextCombo() = default;
  virtual void ClearDropItems() = 0;
  virtual void AddDropItem(const CString& text) = 0;
};

class CUserText : public CObject {
  DECLARE_SERIAL(CUserText)

 public:
  CUserText() = default;
  ~CUserText() override;
  void Serialize(CArchive& ar) override;

  int nDlgID = -1;
  int nComboID = -1;
  CString cName;
  CString cText;
  CString cData;
};

class CUserTextList : public CTObList {
  DECLARE_SERIAL(CUserTextList)

 public:
  CUserTextList();
  ~CUserTextList() override;
  CUserTextList(const CUserTextList&) = delete;
  CUserTextList& operator=(const CUserTextList&) = delete;

  // The index of the first entry of the input with that text (exactly), or -1.
  int FindText(int nDlgID, int nComboID, const CString& text) const;
  // 1 when added (at the head or the tail); -1 for an empty text or one the input already holds.
  int AddText(int nDlgID, int nComboID, const CString& text, BOOL bAtHead);
  // Deletes every entry of the input with that text.
  void RemoveText(int nDlgID, int nComboID, const CString& text);
  // Appends the input's texts in list order (the vector is not emptied).
  void GetTexts(int nDlgID, int nComboID, std::vector<CString>& texts) const;
  // The parent's child with the combo id gets the input's texts as its items.
  void ApplyToCombo(CWnd* pParent, int nDlgID, int nComboID) const;

  void Serialize(CArchive& ar) override;
};

// The one store of the program (the application object's), for the inputs
// that remember texts; null until the application registers it.
CUserTextList* GetUserTextStore();
void SetUserTextStore(CUserTextList* store);

// The store's file under the installation folder.
CString UserTextFilePath(const CString& dataRoot);
// Reads the file into the list when it opens and is not empty; a damaged
// file leaves what was read before the damage. Never reports anything.
void LoadUserTexts(CUserTextList& list, const CString& path);
// Writes the list into a new file beside the path that then replaces the
// old one, so a failed write keeps the old file. A fault while writing shows
// the path and "  保存出现问题"; a file that cannot be created is skipped
// silently. 1 when written.
int SaveUserTexts(CUserTextList& list, const CString& path);
// The same with the new file opened by `openNew` (given its path; it gives null when the file
// cannot be created); a null `openNew` opens a plain new file.
using UserTextFileOpener = std::function<std::unique_ptr<CFile>(const CString& newPath)>;
int SaveUserTexts(CUserTextList& list, const CString& path, const UserTextFileOpener& openNew);
