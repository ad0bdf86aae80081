// The processing-order cards of the order search page: the order number as a
// title, the fields chosen for cards in one or two columns, an optional
// picture, four status icons that post the page's menu commands, and the
// progress bar. Texts that do not fit and the status icons show tooltips.
#pragma once

#include <map>
#include <memory>
#include <vector>

#include "CardGridBase.h"
#include "CardToolTip.h"
#include "DateTime.h"
#include "GlobalSettingKeys.h"

class CDBViewWeavingOrderData;
namespace Gdiplus {
class Image;
}

// The page's menu commands that the status icons post (WM_COMMAND, lParam 0).
inline constexpr UINT ID_ORDERCARD_INVALID = 33321;
inline constexpr UINT ID_ORDERCARD_CANCEL_INVALID = 33341;
inline constexpr UINT ID_ORDERCARD_LOCK = 33330;
inline constexpr UINT ID_ORDERCARD_UNLOCK = 33331;
inline constexpr UINT ID_ORDERCARD_URGENT = 33328;
inline constexpr UINT ID_ORDERCARD_CANCEL_URGENT = 33329;
// The command of a status hotspot's text; 0 for the others (due state, cut texts).
UINT OrderCardCommandOf(const CString& strHotspot);

// The global setting of the days before the due date that count as due soon.
inline constexpr const char16_t* kDueReminderSetting = globalkey::DeliveryReminderDays;

// The fourth status icon.
enum class OrderDueState { Finished, Overdue, DueSoon, Otherwise };
// Finished orders first; a missing or unreadable due date is Otherwise; else the whole days
// from now to the due date (truncated toward zero): below 0 overdue, below the reminder soon.
OrderDueState GetOrderDueState(const CDBViewWeavingOrderData& order, int nReminderDays, const COleDateTime& now);
// "距交期提醒" of the factory's held settings as an integer (0 when missing or empty).
int GetDueReminderDays();

// The progress text of an order ("%.2f%%").
CString FormatOrderProgress(double fProcess);

// The display texts of the 54 card fields by name ("%d" integers, "%.2f" reals, texts as they are).
std::map<CString, CString> BuildOrderFieldTexts(const CDBViewWeavingOrderData& order);

// Which shown texts go to which column of a card, and the rows the lines are sized for.
struct OrderCardLines {
  std::vector<CString> left, right;
  int nRows = 0;
};
// The texts of the shown fields that have one, in the shown order, split into columns.
OrderCardLines LayOutOrderCardLines(const std::vector<CString>& shownFields, const std::map<CString, CString>& texts,
                                    BOOL bShowPicture);

// What the order search page sets before it shows cards.
struct WeaveOrderCardSettings {
  std::vector<CString> vecShowFields;  // field names of the card lines, in order
  BOOL bShowPicture = FALSE;
  std::vector<COLORREF> vecDotColours;  // one per line index (seven)
};

class CMyVirutalWeaveOrderSearchItem : public CMyVirtualBaseItem, public CCardHotspotCell {
  DECLARE_DYNCREATE(CMyVirutalWeaveOrderSearchItem)

 public:
  CMyVirutalWeaveOrderSearchItem() = default;
  ~CMyVirutalWeaveOrderSearchItem() override;

  void OnDrawValue(CDC* pDC, CRect rect) override;
  void OnDrawButton(CDC* pDC, CRect rectButton) override;
  void OnDrawBorders(CDC* pDC, CRect rect) override;
};

class CMyVirtualWeaveOrderSearchGridCtrl : public CMyVirtualBaseGridCtrl {
  DECLARE_DYNCREATE(CMyVirtualWeaveOrderSearchGridCtrl)

 public:
  CMyVirtualWeaveOrderSearchGridCtrl();
  ~CMyVirtualWeaveOrderSearchGridCtrl() override;

  // The card settings (shown fields, picture flag, dot colours), kept for all cards of the grid.
  WeaveOrderCardSettings& GetCardSettings() { return m_settings; }
  const WeaveOrderCardSettings& GetCardSettings() const { return m_settings; }
  void SetCardFields(const std::vector<CString>& vecFields, BOOL bShowPicture);
  // A status picture (1286 to 1296); null when it is not loaded.
  Gdiplus::Image* GetStatusPicture(UINT nResourceId) const;

  // The order card's picture folder under the data root, from the order number and picture name.
  static constexpr const char16_t* kPicturePattern = u"%s\\用户文件\\订单\\发织单库\\%s\\图片文件\\%s";

 protected:
  DECLARE_MESSAGE_MAP()
  afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
  void OnDrawSelectionBorder(CDC* pDC) override;

 private:
  WeaveOrderCardSettings m_settings;
  std::map<UINT, std::unique_ptr<Gdiplus::Image>> m_statusPictures;
};
