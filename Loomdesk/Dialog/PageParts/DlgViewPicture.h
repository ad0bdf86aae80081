// The floating window "加工单图片": the main picture of one processing order,
// found in the local order library (the viewer downloads nothing), zoomed to
// fit, or a placeholder when the order has none.
#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "DialogExMid.h"
#include "Gdi.h"
#include "ImageDib.h"
#include "OrderPictureViewerHost.h"
#include "ViewCtrl.h"

inline constexpr UINT UM_VIEW_PICTURE_LOOKUP = 5225;
inline constexpr UINT UM_VIEW_PICTURE_CLOSED = 5242;

class CDlgViewPicture : public CDialogExMid, public IOrderPictureViewer {
  DECLARE_DYNAMIC(CDlgViewPicture)

 public:
  static constexpr UINT IDD = 1042;
  static constexpr UINT IDC_VIEW = 3;

  explicit CDlgViewPicture(CWnd* pParent = nullptr);
  ~CDlgViewPicture() override;

  CWnd& Wnd() override { return *this; }
  BOOL CreateWnd(CWnd* pParent) override { return Create(IDD, pParent); }
  void ShowPicture(const CString& order) override;
  void ShowPictures(const CString& order, const CString& pictureFile, const CString& unused, int orderId) override;

  const CString& Order() const { return m_strOrder; }
  int OrderId() const { return m_nOrderId; }
  const CString& Title() const { return m_strTitle; }
  CViewCtrl& View() { return m_view; }
  // What the view shows: the placeholder, the order's picture, or nothing.
  const CDib* ShownPicture() const { return m_view.m_pDib; }
  const CDib* Placeholder() const { return m_pPlaceholder.get(); }
  // Lookups that came back for an order no longer shown.
  int DroppedLookups() const { return m_nDroppedLookups; }
  // Runs on the worker before its request, with the order number (tests hold a lookup back here).
  std::function<void(const CString& order)> m_fnBeforeLookup;

 protected:
  DECLARE_MESSAGE_MAP()
  BOOL OnInitDialog() override;
  afx_msg void OnClose();
  afx_msg void OnSize(UINT nType, int cx, int cy);
  afx_msg void OnNcPaint();
  afx_msg void OnGetMinMaxInfo(MINMAXINFO* lpMMI);
  afx_msg LRESULT OnLookup(WPARAM wParam, LPARAM lParam);

 private:
  // What a lookup found on the service for an order number.
  struct Lookup {
    CString order;
    CString factory;
    CString mainPicture;
    int orderId = 0;
  };
  void UpdateTitle();
  void StartLookup();
  void ShowPlaceholder(BOOL reload);
  // The order's picture of the library folder; the placeholder for an empty name.
  void ShowOrderFile(const CString& pictureFile);
  // Loads the file into the slot and shows it; a file that cannot be loaded leaves the view empty.
  void ShowFile(std::unique_ptr<CDib>& slot, const CString& path);

  CString m_strOrder;
  int m_nOrderId = 0;
  int m_nDroppedLookups = 0;
  CString m_strPlaceholderPath;
  CString m_strTitle;
  CViewCtrl m_view;
  std::unique_ptr<CDib> m_pPlaceholder;
  std::unique_ptr<CDib> m_pPicture;
  CFont m_titleFont;
  std::mutex m_lookupLock;
  std::vector<Lookup> m_finished;
  // Last: the workers end before anything they fill goes.
  std::vector<std::jthread> m_workers;
};

class CDlgBCGGrid;
// A page's answer to a click in its grid panel (UM_GRID_CLICK, wParam the panel, lParam the cell):
// when the panel is the page's own and a row was hit, the picture window shows the order of the
// selected row's "cWeaveOrder" cell. TRUE when it was asked to.
BOOL ShowOrderPictureOfClickedRow(CDlgBCGGrid* pOwnGrid, WPARAM wParam, LPARAM lParam);
