// The stock-board detail of one style (看板详情): its pictures and its finished-goods stock, one
// row per colour and warehouse row of the service and one column per garment size, a page at a
// time. Run modally by the stock query's kanban with m_strStyleNo set.
#pragma once

#include <map>
#include <memory>
#include <set>
#include <vector>

#include "DBDataDic.h"
#include "DBFileInfo.h"
#include "DBGridFieldSet.h"
#include "DBKanBanKC.h"
#include "DBStyleMgn.h"
#include "DlgBCGGrid.h"
#include "DlgPic.h"
#include "GridPage.h"

inline constexpr UINT IDC_KANBAN_DETAIL_PICTURES = 4053;
inline constexpr UINT IDC_KANBAN_DETAIL_FIELDS = 4447;
inline constexpr UINT IDC_KANBAN_DETAIL_FIELD_GRID = 4448;
inline constexpr UINT IDC_KANBAN_DETAIL_STOCK = 4558;
inline constexpr UINT IDC_KANBAN_DETAIL_FIELD_SET = 4652;
inline constexpr char16_t kKanbanDetailSection[] = u"CDlgKanBangModeDetail";

// The stock grid's columns for the sizes of a page: with "不分尺码" among them every size in text
// order, otherwise the sizes of the dictionary in its order that the page names.
std::vector<CString> KanbanSizeColumns(const std::set<CString>& pageSizes, const std::map<int, CString>& sizeOrder);

class CJumpGrid;

class CDlgKanBangModeDetail : public CPagedGridPage {
  DECLARE_DYNAMIC(CDlgKanBangModeDetail)

 public:
  static constexpr UINT IDD = 1301;

  explicit CDlgKanBangModeDetail(CWnd* pParent = nullptr);
  ~CDlgKanBangModeDetail() override;

  void QueryPage(int nPage) override;
  CJumpGrid* GetStyleGrid() const { return m_pStyleGrid.get(); }
  const CString& LastBody() const { return m_strLastBody; }
  const std::vector<CString>& PicturePaths() const { return m_vecPicturePaths; }
  CDlgPic& PicturePanel() { return m_picPanel; }

  CString m_strStyleNo;

 protected:
  DECLARE_MESSAGE_MAP()
  BOOL OnInitDialog() override;
  afx_msg void OnDestroy();
  afx_msg void OnNcDestroy();
  afx_msg void OnFieldSettings();
  // The dialog's anchor layout places the windows.
  void Layout() override {}

 private:
  void LoadSizeOrder();
  void CreatePicturePanel();
  void CreateStyleGrid();
  void CreateSizeGrid();
  void FillStyleFields();
  // The text of a style field of the record ("%.2lf" for the four numbers; empty for another name).
  CString StyleFieldText(const CString& field) const;
  void LoadStylePictures();
  void ShowStylePictures();
  void BuildSizeColumns(std::set<CString> sizes);
  void FillSizeRows();
  // Anchors the windows: the stock grid grows both ways, the style fields downwards, the rest stays.
  void SetupLayout();
  void RestoreWindowRect();

  std::unique_ptr<CJumpGrid> m_pStyleGrid;
  CDlgPic m_picPanel;
  CDBGridFieldSetList m_fieldSetList;
  CDBStyleMgnRdData m_style;
  std::vector<CString> m_vecPicturePaths;
  CDBFileInfoList m_styleFiles;
  CDBKanBanKCDataList m_stockList;
  std::map<int, CString> m_mapSizeOrder;
  CString m_strLastBody;
};
