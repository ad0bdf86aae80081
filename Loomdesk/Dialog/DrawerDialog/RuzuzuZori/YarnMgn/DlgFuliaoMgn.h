// 辅料维护 (function 232, template 1195): the factory's accessories with their main pictures, listed
// whole and narrowed by the accessory number typed, added and edited in the accessory pop-up,
// deleted with their pictures.
#pragma once

#include <memory>

#include "DBFuliaoMgn.h"
#include "MainPictureListPage.h"

inline constexpr UINT IDC_FULIAOMGN_SEARCH = 3678;
inline constexpr UINT IDC_FULIAOMGN_QUERY = IDC_PICTURE_LIST_QUERY;
inline constexpr UINT IDC_FULIAOMGN_ADD = IDC_PICTURE_LIST_ADD;
inline constexpr UINT IDC_FULIAOMGN_EDIT = IDC_PICTURE_LIST_EDIT;
inline constexpr UINT IDC_FULIAOMGN_DELETE = IDC_PICTURE_LIST_DELETE;

// The accessories' pictures: the 辅料库 cache, keys ".../辅料库/<accessory number>/图片文件/<name>".
const MainPictureLibrary& FuliaoMainPictureLibrary();

// The rows of the accessories whose number contains the text (case ignored; all for an empty
// text), keyed from 0, and the index of their numbers to their rows.
void FuliaoRowsMatching(const CDBFuliaoMgnList& accessories, const CString& text, GridTableMap& rows,
                        MainPictureRowIndex& index);

class CDlgFuliaoMgn : public CMainPictureListPage {
  DECLARE_DYNAMIC(CDlgFuliaoMgn)

 public:
  static constexpr UINT IDD = 1195;
  static constexpr int kFieldTable = 29;

  explicit CDlgFuliaoMgn(CWnd* pParent = nullptr);
  ~CDlgFuliaoMgn() override;

  // The whole list, narrowed by the typed number (the list has no pages).
  void QueryRecords();
  void QueryPage(int) override { QueryRecords(); }
  void Requery() override { QueryRecords(); }
  void OnAdd() override;
  void OnEdit() override;
  void OnDelete() override;

  // Probes for the tests.
  const CDBFuliaoMgnList& Accessories() const { return m_accessories; }

 protected:
  DECLARE_MESSAGE_MAP()
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;
  afx_msg void OnDestroy();
  afx_msg LRESULT OnGridDblClick(WPARAM wParam, LPARAM lParam);
  void Layout() override { LayoutControls(); }

 private:
  void InitGrid();
  void LayoutControls();
  void RunPopUp(const CDBFuliaoMgnData* accessory);

  CDBFuliaoMgnList m_accessories;
};
