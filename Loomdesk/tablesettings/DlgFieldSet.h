// "显示设置": the factory's display settings of the fields of one business
// screen at a time. Fields not shown and fields shown in two grids; a click
// moves a field across, a drag orders the shown ones; "保存" posts the list,
// applies it to the screen's local tables and tells the open pages.
#pragma once

#include <memory>
#include <vector>

#include "BCGPListBox.h"
#include "ColorControls.h"
#include "DBGridFieldSet.h"
#include "DialogExMid.h"

class CDragRowGrid;
class CBCGPGridRow;

inline constexpr UINT IDD_FIELD_SET = 1014;
inline constexpr UINT IDC_FIELDSET_MENU_BUTTON = 3;
inline constexpr UINT IDC_FIELDSET_IMPORT_ONE = 4;
inline constexpr UINT IDC_FIELDSET_IMPORT_ALL = 5;
inline constexpr UINT IDC_FIELDSET_EXPORT_ONE = 2110;
inline constexpr UINT IDC_FIELDSET_EXPORT_ALL = 2111;
inline constexpr UINT IDC_FIELDSET_TABS = 2207;
inline constexpr UINT IDC_FIELDSET_RESET_ALL = 2556;
inline constexpr UINT IDC_FIELDSET_SWITCH_CAPTION = 2616;
inline constexpr UINT IDC_FIELDSET_SCREENS = 3302;
inline constexpr UINT IDC_FIELDSET_DRAG_HINT = 3558;
inline constexpr UINT IDC_FIELDSET_HIDDEN_PLACE = 4106;
inline constexpr UINT IDC_FIELDSET_SHOWN_PLACE = 4107;
inline constexpr UINT IDC_FIELDSET_SWITCH_IMAGE = 4108;
inline constexpr UINT IDC_FIELDSET_SCREEN_CAPTION = 4109;
inline constexpr UINT IDC_FIELDSET_SYSTEM_NAMES = 4530;
inline constexpr UINT IDC_FIELDSET_RESET_SCREEN = 4646;
inline constexpr UINT IDC_FIELDSET_HIDDEN_GRID = 1001;
// The grids' context menu.
inline constexpr UINT ID_FIELDSET_RENAME = 33407;
inline constexpr UINT ID_FIELDSET_BIND_TYPE = 9997;
inline constexpr UINT ID_FIELDSET_MUST_FILL = 9998;
inline constexpr UINT ID_FIELDSET_FONT_SIZE = 33405;
inline constexpr UINT ID_FIELDSET_ROW_HEIGHT = 33406;
inline constexpr UINT ID_FIELDSET_BACK_COLOR = 33408;
inline constexpr UINT ID_FIELDSET_LEVEL = 33413;
inline constexpr UINT IDC_FIELDSET_SHOWN_GRID = 1002;

class CDlgFieldSet : public CDialogExMid {
  DECLARE_DYNAMIC(CDlgFieldSet)

 public:
  // The screens: caption and service table, by the index every opener passes.
  static constexpr int kScreenCount = 33;
  static CString ScreenCaption(int index);  // empty outside 0 .. 32

  explicit CDlgFieldSet(CWnd* pParent = nullptr);
  ~CDlgFieldSet() override;

  // The screen the dialog opens on (0 .. 32); without it screen 0.
  void SetScreenIndex(int index) { m_nScreen = index; }
  int GetScreenIndex() const { return m_nScreen; }

  // Set when an import was confirmed while the dialog was open: openers reload then too.
  int bImported = 0;

  // What the commands of the grids and the tests work on.
  CDBGridFieldSetList& GetSettings() { return m_settings; }
  CDragRowGrid* GetHiddenGrid() const { return m_hiddenGrid.get(); }
  CDragRowGrid* GetShownGrid() const { return m_shownGrid.get(); }
  CBCGPListBox& GetScreenList() { return m_screens; }
  CMyTabCtrl& GetTabs() { return m_tabs; }
  BOOL IsSeparateWebConfig() const { return m_bSeparateWeb; }
  // The setting of a grid row, by its whole 64-bit id; null when none.
  CDBGridFieldSet* SettingOfRow(const CBCGPGridRow* row) const;

 protected:
  DECLARE_MESSAGE_MAP()
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;
  void OnOK() override;
  afx_msg void OnScreenSelChange();
  afx_msg void OnTabSelChange(NMHDR* pNMHDR, LRESULT* pResult);
  afx_msg void OnShowSystemFields();
  afx_msg void OnResetAll();
  afx_msg void OnResetScreen();
  afx_msg LRESULT OnGridRowPressed(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnFieldClicked(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnFieldRowsDropped(WPARAM wParam, LPARAM lParam);
  afx_msg void OnContextMenu(CWnd* pWnd, CPoint point);
  afx_msg void OnRenameField();
  afx_msg void OnBindFieldType();
  afx_msg void OnToggleMustFill();
  afx_msg void OnSetFontSize();
  afx_msg void OnSetRowHeight();
  afx_msg void OnSetBackColor();
  afx_msg void OnSetFieldLevel();
  afx_msg void OnExportScreen();
  afx_msg void OnExportAll();
  afx_msg void OnImportScreen();
  afx_msg void OnImportAll();

 private:
  void FillScreenList();
  std::unique_ptr<CDragRowGrid> CreateGrid(UINT placeId, UINT gridId, const CString& caption);
  void FillGrids(BOOL reload);
  void RenumberSortIds();
  // Posts the current list (nothing to post for an empty one); FALSE when the service refused it.
  BOOL SaveSettings();
  void ApplyToLocalTables();
  // After a reset on the service: the tab read again, the screens and fields loaded again.
  void ReloadAfterReset(BOOL done);
  CDragRowGrid* GridOf(WPARAM id) const;
  // Which of bShow and bShowWeb a move between the grids changes.
  bool MovesWebFlag() const { return m_bSeparateWeb && m_bWebTab; }
  bool MovesPcFlag() const { return !m_bSeparateWeb || !m_bWebTab; }
  // The setting of the last right-clicked row (exact field name), or null.
  CDBGridFieldSet* ClickedSetting() const;
  // The value pop-up with the commands' settings; the entered text, or false when cancelled.
  bool AskValue(const CString& title, const CString& value, const CString& cue, const CString& tip, int kind,
                CString& entered, const std::vector<CString>& choices = {});
  // Every setting of the screen takes the value.
  void SetForAll(int CDBGridFieldSet::*member, int value);
  // The path of a file dialog (save or open); empty when cancelled.
  CString ChooseFile(BOOL open, const CString& proposed);

  CBCGPListBox m_screens;
  CColorStatic m_switchCaption;
  CColorStatic m_dragHint;
  CMyTabCtrl m_tabs;
  std::unique_ptr<CDragRowGrid> m_hiddenGrid;
  std::unique_ptr<CDragRowGrid> m_shownGrid;
  CDBGridFieldSetList m_settings;
  int m_nScreen = -1;
  BOOL m_bWebTab = FALSE;
  BOOL m_bSeparateWeb = TRUE;
  BOOL m_bSystemNames = FALSE;
  CString m_strClickedField;            // cell 1 of the row last right-clicked
  CString m_strClickedText;             // its cell 0
  CDragRowGrid* m_pMenuGrid = nullptr;  // not owned: the grid of the last context menu
};
