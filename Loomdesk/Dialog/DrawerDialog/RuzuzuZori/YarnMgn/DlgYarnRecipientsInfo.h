// 纱线领用情况 (template 1322): beside 原料领用 while its box 显示领用情况 is ticked, what each colour
// number of an order (or of one of its tickets) needs, what was drawn, what is still to draw, the
// order's total and the stock.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "GridPage.h"
#include "GridRowCell.h"

class CDlgBCGGrid;
struct CYarnRecipientsNeed;

inline constexpr UINT IDC_YARNINFO_HEADER = 1323;

// The rows of the pop-up (1, 2, 3 ... in reply order), each with the order and barcode asked for.
GridTableMap YarnDrawnRows(const CString& order, const CString& barcode, const std::vector<CYarnRecipientsNeed>& needs);

class CDlgYarnRecipientsInfo : public CGridPopUp {
  DECLARE_DYNAMIC(CDlgYarnRecipientsInfo)

 public:
  static constexpr UINT IDD = 1322;

  explicit CDlgYarnRecipientsInfo(CWnd* pParent = nullptr);
  ~CDlgYarnRecipientsInfo() override;

  // The header and the rows of the order and barcode (either may be empty).
  void ShowForOrder(const CString& order, const CString& barcode);
  // Run by the close box before the window closes.
  void SetCloseCallback(std::function<void()> callback) { m_fnClose = std::move(callback); }

  CDlgBCGGrid* GetGridPanel() const { return m_grid.get(); }
  CString GetHeaderText();

 protected:
  DECLARE_MESSAGE_MAP()
  BOOL OnInitDialog() override;
  afx_msg void OnClose();

 private:
  void SetUpGrid();
  void Layout() override;

  std::unique_ptr<CDlgBCGGrid> m_grid;
  CString m_strOrder;
  CString m_strBarcode;
  std::function<void()> m_fnClose;
};
