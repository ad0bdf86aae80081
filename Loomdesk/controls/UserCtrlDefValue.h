// Per-user control values: one record per (dialog template id, control id,
// control kind) with the text last left in the control, kept in "UserDef.dat"
// in the tagged record format.
#pragma once

#include "CString.h"
#include "DataListMid.h"
#include "DataMid.h"
#include "RecordFields.h"

#define LOOM_USER_CTRL_DEF_VALUE_FIELDS(F) \
  F(int, nDlgID, 0)                        \
  F(int, nCtrlID, 0)                       \
  F(CString, cCtrlKind, u"")               \
  F(CString, cValue, u"")

class CWnd;

class CUserCtrlDefValue : public CDataMid {
  DECLARE_SERIAL(CUserCtrlDefValue)

 public:
  CUserCtrlDefValue();
  void Reset() override;
  void RegisterFields() override;
  void Serialize(CArchive& ar) override;

  LOOM_DECLARE_FIELDS(LOOM_USER_CTRL_DEF_VALUE_FIELDS)
};

class CUserCtrlDefValueList : public CTDataListMid<CUserCtrlDefValueList, CUserCtrlDefValue> {
  DECLARE_SERIAL(CUserCtrlDefValueList)

 public:
  // The stored text, "" when there is none.
  CString GetValue(CString& strOut, UINT nDlgID, UINT nCtrlID, const CString& strKind) const;
  // TRUE when an entry exists (its text in strOut).
  BOOL Find(UINT nDlgID, UINT nCtrlID, const CString& strKind, CString& strOut) const;
  // Trims the value and stores it, replacing the entry of the same dialog,
  // control and kind, or adding a new entry in front.
  void SetValue(UINT nDlgID, UINT nCtrlID, const CString& strValue, const CString& strKind);

  // "UserDef.dat" in a folder; 1 on success (LoadListFromFile / SaveListToFile).
  int LoadFrom(const CString& path);
  int SaveTo(const CString& path);

 private:
  CUserCtrlDefValue* FindEntry(UINT nDlgID, UINT nCtrlID, const CString& strKind) const;
};

// The process-wide list, created on first use.
CUserCtrlDefValueList& GetUserCtrlDefValueList();

namespace loom::controls {
// "CButton" (check boxes and radios), "CComboBox" or "CEdit" (any other control).
CString CtrlKindOf(CWnd* ctrl);
// The value of a control as it is remembered: the check state ("1" ticked),
// the combo's selected text, or the window text.
CString ReadCtrlValue(CWnd* ctrl, const CString& kind);
// Puts a remembered value back: the check state, the combo item with that
// text (the text itself in an editable combo), or the window text.
void ApplyCtrlValue(CWnd* ctrl, const CString& kind, const CString& value);
}  // namespace loom::controls
