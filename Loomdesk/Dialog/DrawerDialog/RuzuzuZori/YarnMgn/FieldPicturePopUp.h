// The yarn area's entry pop-ups with pictures (色号, 辅料): an entry grid of the factory's field
// settings beside a picture panel, the supplier picked in the grid, an automatic number and the
// panel's menu; each pop-up gives its controls and keys, fills and reads its record and saves it.
#pragma once

#include <memory>

#include "DBFileInfo.h"
#include "DBGridFieldSet.h"
#include "DlgPic.h"
#include "PictureIntake.h"
#include "ProgressDialogImplement.h"
#include "TabDialog.h"

class CBCGPGridRow;
class CJumpGrid;
class CMenu;
struct BCGPGRID_ITEM_INFO;

// A pop-up's controls, keys and field settings.
struct FieldPicturePopUpParts {
  UINT gridPlace;
  UINT picturePlace;
  UINT grid;
  UINT autoCodeBox;
  UINT fieldsButton;
  UINT continueButton;
  UINT okButton;
  UINT cancelButton;
  int fieldTable;
  const char16_t* numberKey;
  const char16_t* supplierKey;
  const char16_t* supplierKind;
  // Hidden fields get no row (else a hidden row).
  bool leavesOutHiddenFields;
  int autoCodeBoxWidth;
};

// The template: the grid's and the picture panel's places side by side over the check box and the
// buttons 字段显示设置, 继续添加, OK and 取消 from buttonsLeft rightwards.
struct FieldPicturePopUpTemplate {
  UINT id;
  int width;
  int gridWidth;
  int boxWidth;
  int buttonsLeft;
  const char16_t* boxText;
  const char16_t* okText;
  const char16_t* title;
};
void RegisterFieldPicturePopUpTemplate(const FieldPicturePopUpParts& parts, const FieldPicturePopUpTemplate& shape);

// The key of an entry grid's row ("" without one).
CString EntryRowKey(CBCGPGridRow* row);

class CFieldPicturePopUp : public CTabDialog, public CProgressDialog_Implement {
  DECLARE_DYNAMIC(CFieldPicturePopUp)

 public:
  CFieldPicturePopUp(UINT nIDTemplate, const FieldPicturePopUpParts& parts, CWnd* pParent);
  ~CFieldPicturePopUp() override;

  // For the openers' tests and the pop-up's own steps.
  CJumpGrid* GetInputGrid() const { return m_inputGrid.get(); }
  CDlgPic& GetPicturePanel() { return m_picturePanel; }
  const CString& GetSupplierCode() const { return m_strSupplierCode; }
  BOOL IsAutoCode() const { return m_bAutoCode; }
  PictureClipboard& GetPictureClipboard() { return m_clipboard; }
  CDBGridFieldSetList& GetFieldSettings() { return m_fieldSettings; }
  int GetSelectedPicture() const { return m_nSelectedPicture; }
  void SelectPictureForMenu(int index) { m_nSelectedPicture = index; }
  // The menu as a right-click at the screen point shows it; FALSE off the thumbnails and preview.
  BOOL PreparePictureMenu(CMenu& menu, CPoint point);

  afx_msg virtual void OnAddPicture() = 0;
  afx_msg virtual void OnPastePicture() = 0;
  afx_msg virtual void OnDeletePicture() = 0;
  afx_msg void OnAutoCode();
  afx_msg void OnFieldSettings();

 protected:
  DECLARE_MESSAGE_MAP()
  afx_msg void OnSize(UINT nType, int cx, int cy);
  afx_msg void OnContextMenu(CWnd* pWnd, CPoint point);
  afx_msg virtual LRESULT OnInputGridItemChanged(WPARAM wParam, LPARAM lParam) = 0;
  afx_msg LRESULT OnSupplierPicked(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnPanelClicked(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnWaitBoxPoll(WPARAM wParam, LPARAM lParam);

  // The record into the grid again after the rows were built anew.
  virtual void ShowRecordAgain() = 0;
  // Whether the value of the field's row is typed in.
  virtual bool TypedIn(const CString& key) const = 0;
  // The grid's width in the layout for the client's width.
  virtual int GridWidth(int clientWidth) const = 0;

  // The grid's change of an item of this pop-up's grid; null for another grid.
  const BCGPGRID_ITEM_INFO* OwnGridChange(WPARAM wParam, LPARAM lParam) const;
  void CreateEntryGrid();
  void CreatePicturePanel();
  void LoadFieldSettings();
  // Without the number required while it is made by the service.
  void ReleaseNumberField();
  void ApplyAutoCode(BOOL on);
  void BuildEntryRows();
  void LayOut();

  const FieldPicturePopUpParts& m_parts;
  BOOL m_bAutoCode = FALSE;
  CString m_strSupplierCode;
  CDBGridFieldSetList m_fieldSettings;
  std::unique_ptr<CJumpGrid> m_inputGrid;
  CDlgPic m_picturePanel;
  CDBFileInfoList m_storedFiles;
  int m_nSelectedPicture = -1;
  PictureClipboard m_clipboard;
};
