// 色号管理 (function 218, template 1054): the factory's colour numbers page by page with their main
// pictures, searched, added and edited in the colour pop-up, deleted with their stock, movements and
// pictures.
#pragma once

#include <memory>

#include "BCGPControls.h"
#include "DBColorInfo.h"
#include "GridPagedQuery.h"
#include "MainPictureListPage.h"

inline constexpr UINT IDC_COLORMGN_SEARCH = 2933;
inline constexpr UINT IDC_COLORMGN_QUERY = IDC_PICTURE_LIST_QUERY;
inline constexpr UINT IDC_COLORMGN_ADD = IDC_PICTURE_LIST_ADD;
inline constexpr UINT IDC_COLORMGN_EDIT = IDC_PICTURE_LIST_EDIT;
inline constexpr UINT IDC_COLORMGN_DELETE = IDC_PICTURE_LIST_DELETE;
inline constexpr UINT IDC_COLORMGN_IMPORT = 1116;
inline constexpr UINT IDC_COLORMGN_ZERO = 4422;

// The colour numbers' pictures: the 纱线库 cache, keys ".../纱线管理/<colour number>/图片文件/<name>".
const MainPictureLibrary& ColorMainPictureLibrary();

class CDlgColorMgn : public CMainPictureListPage {
  DECLARE_DYNAMIC(CDlgColorMgn)

 public:
  static constexpr UINT IDD = 1054;
  static constexpr int kFieldTable = 17;

  explicit CDlgColorMgn(CWnd* pParent = nullptr);
  ~CDlgColorMgn() override;

  void QueryRecords(int page);
  void QueryPage(int page) override { QueryRecords(page); }
  void Requery() override { QueryRecords(1); }
  void OnAdd() override;
  void OnEdit() override;
  void OnDelete() override;
  void OnImport();

  // Probes for the tests.
  CBCGPButton& ZeroStockBox() { return m_btnZero; }
  const CDBColorInfoDataList& Colours() const { return m_colours; }
  const CString& LastBody() const { return m_strLastBody; }

 protected:
  DECLARE_MESSAGE_MAP()
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;
  afx_msg void OnZeroClicked();
  afx_msg void OnImportClicked();
  afx_msg LRESULT OnReapplyFieldSettings(WPARAM wParam, LPARAM lParam);

 private:
  void InitGrid();
  void LayoutControls();
  void Layout() override { LayoutControls(); }
  void StartColourPictures();
  void AppendSaved(const CDBColorInfoData& record);

  CBCGPButton m_btnZero;
  int m_nJustZero = 0;
  CDBColorInfoDataList m_colours;
  CString m_strLastBody;
};
