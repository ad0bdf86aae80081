// The rich edit of the tip windows: a context menu for editing, detected web
// addresses and link tags ("[视频] 文件名 [打开]") that open files from the
// link folder.
#pragma once

#include "ControlsEx.h"
#include "MessageMap.h"
#include "RichEdit.h"

class CMyRichEdit : public CRichEditCtrl {
  DECLARE_DYNAMIC(CMyRichEdit)

 public:
  CMyRichEdit() = default;
  // Gives every occurrence of the tag's inner word the link effect (the tip
  // windows call it with "[打开]").
  void MarkLinks(const CString& tag);
  void SetLinkFolder(const CString& folder) { m_strLinkFolder = folder; }
  const CString& GetLinkFolder() const { return m_strLinkFolder; }

  // Opens the file of the link tag on the line of the selection start, when
  // the selection lies in that line's first "[打开]" after a type tag.
  void OpenTagLink();

  // Context menu commands.
  enum : UINT {
    ID_MENU_UNDO = 101,
    ID_MENU_CUT = 102,
    ID_MENU_COPY = 103,
    ID_MENU_PASTE = 104,
    ID_MENU_DELETE = 105,
    ID_MENU_SELECT_ALL = 106,
  };
  void RunMenuCommand(UINT command);
  // The line of the caret and the text of a line (at most `limit` characters), without "\r".
  int CaretLineStart() const { return LineIndexOf(-1); }
  CString LineText(int lineStart, int limit) const;
  // Rich edit formats through the control's messages.
  void SetLinkEffect(bool link);
  void SetLineSpacing(int twentieths);

 protected:
  DECLARE_MESSAGE_MAP()
  afx_msg void OnRButtonDown(UINT nFlags, CPoint point);
  afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
  afx_msg void OnLink(NMHDR* pNMHDR, LRESULT* pResult);

 private:
  // The control's answers to the rich edit messages.
  int LineFromCharOf(int index) const { return Ask(EM_LINEFROMCHAR, static_cast<WPARAM>(index)); }
  int LineIndexOf(int line) const { return Ask(EM_LINEINDEX, static_cast<WPARAM>(line)); }
  int LineLengthOf(int index) const { return Ask(EM_LINELENGTH, static_cast<WPARAM>(index)); }
  int Ask(UINT message, WPARAM wParam = 0) const { return static_cast<int>(SendMessage(message, wParam, 0)); }

  CString m_strLinkFolder;
  int m_bLinksActive = 0;  // set during the second pass of a left press
};

// A link-tag file name is taken only inside the link folder: no "..", no
// absolute path, no drive.
bool IsSafeLinkFileName(const CString& name);
// Only http and https addresses open from a detected link.
bool IsWebAddress(const CString& text);
