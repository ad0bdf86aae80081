// The frame of the partner management pages (原料客户管理, 供应商管理, 发单方管理): the partner
// input form at the left, the buttons above a grid panel of the partners, add, edit, void and
// restore. A page is one row of differences (PartnerPageTraits) and the book of its records
// (CPartnerBook); the issuer page adds its own messages.
#pragma once

#include <memory>

#include "DlgBCGGrid.h"
#include "GridPage.h"
#include "Hyperlink.h"
#include "TableKeys.h"

class CBCGPGridCtrl;
class CDlgInputGridBase;

inline constexpr UINT IDC_PARTNER_ADD = 5;
inline constexpr UINT IDC_PARTNER_SAVE = 7;
inline constexpr UINT IDC_PARTNER_EDIT = 1612;
inline constexpr UINT IDC_PARTNER_CANCEL = 8;
inline constexpr UINT IDC_PARTNER_VOID = 1614;
inline constexpr UINT IDC_PARTNER_UNVOID = 1616;
inline constexpr UINT IDC_PARTNER_FIELDS = 1615;
inline constexpr UINT IDC_PARTNER_SHOW_VOIDED = 4132;
inline constexpr UINT IDC_PARTNER_HELP = 3919;

// What one management page differs in.
struct PartnerPageTraits {
  UINT idd;
  CTableKey tableKey;  // the grid panel's table style
  int fieldTable;      // the field-setting table's index, also the input form's kind
  const char16_t* emptyNameTip;
  int editRight;
  int voidRight;
  bool helpLink;
  int gridBottomMargin;
};

// The records behind one page: the shared list, the record being added or edited, and how its
// fields meet the input form and the grid rows.
class CPartnerBook {
 public:
  virtual ~CPartnerBook() = default;
  // The key of the name's input row.
  virtual const char16_t* NameField() const = 0;
  // The shared list fetched again and the rows of the partners whose void flag is `voided`;
  // FALSE when the request failed (the request layer has told why).
  virtual BOOL LoadRows(GridTableMap& rows, int voided) = 0;
  // The inputs of the book's fields emptied (other rows keep their values).
  virtual void ClearInputs(CBCGPGridCtrl* form) = 0;
  // The tip that refuses editing this row; null when it may be edited.
  virtual const char16_t* RefuseEdit(const GridRowMap&) const { return nullptr; }
  // The row copied into the record and the record written into the form.
  virtual void BeginEdit(const GridRowMap& row, CBCGPGridCtrl* form) = 0;
  // The form read into the record (an empty one when adding); the record's name.
  virtual CString ReadForm(CBCGPGridCtrl* form, bool adding) = 0;
  // The tip when another partner holds the record's name; null when it is free.
  virtual const char16_t* NameTaken(bool adding) const = 0;
  virtual BOOL Save(bool adding) = 0;
  // The tip that refuses voiding (flag 1) or restoring (0) these rows; null when allowed.
  virtual const char16_t* RefuseSetInvalid(const GridTableMap&, int) const { return nullptr; }
  // One request for all the rows; the shared list loaded again on success.
  virtual BOOL SetInvalid(const GridTableMap& rows, int flag) = 0;
};

class CPartnerMgnFrame : public CGridPage {
  DECLARE_DYNAMIC(CPartnerMgnFrame)

 public:
  CPartnerMgnFrame(const PartnerPageTraits& traits, std::unique_ptr<CPartnerBook> book, CWnd* pParent);
  ~CPartnerMgnFrame() override;

  CDlgBCGGrid* GridPanel() const { return m_pGridPanel.get(); }
  CDlgInputGridBase* InputPanel() const { return m_pInputPanel.get(); }
  CBCGPGridCtrl* InputGrid() const { return m_pInputGrid; }
  // 0 add mode, 1 edit mode.
  int EditFlag() const { return m_nEditFlag; }
  CHyperlink& HelpLink() { return m_linkHelp; }

  void LoadList();
  void ClearInputs();
  void ResetButtons();

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;
  CPartnerBook& Book() const { return *m_book; }

  DECLARE_MESSAGE_MAP()
  afx_msg void OnDestroy();
  afx_msg void OnAdd();
  afx_msg void OnSave();
  afx_msg void OnEdit();
  afx_msg void OnCancelEdit();
  afx_msg void OnVoid();
  afx_msg void OnUnvoid();
  afx_msg void OnFieldSettings();
  afx_msg void OnShowVoided();
  afx_msg LRESULT OnGridDblClk(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnGridStyleChanged(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnFieldSetChanged(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnBeginInplaceEdit(WPARAM wParam, LPARAM lParam);

 private:
  void CreateGridPanel();
  void CreateInputPanel();
  void Layout() override;
  void SetInvalid(int flag);
  void Show(UINT id, bool shown);
  bool ShowsVoided();

  PartnerPageTraits m_spec;
  std::unique_ptr<CPartnerBook> m_book;
  std::unique_ptr<CDlgBCGGrid> m_pGridPanel;
  std::unique_ptr<CDlgInputGridBase> m_pInputPanel;
  CBCGPGridCtrl* m_pInputGrid = nullptr;  // the input panel's, not owned
  int m_nEditFlag = 0;
  CBCGPButton m_checkShowVoided;
  CHyperlink m_linkHelp;
};

// The texts of a row's cell under the key, the key compared without regard to case; "" when none.
CString PartnerRowText(const GridRowMap& row, const char16_t* key);
