// The style library's cards and the finished-goods stock board's cards: a
// picture beside five text lines, each line led by a coloured dot. The stock
// cards offer the style number and name as tooltips when they are cut.
#pragma once

#include "CardGridBase.h"
#include "CardToolTip.h"

// The style picture folder under the data root, from the style number and picture name.
inline constexpr const char16_t* kStylePicturePattern =
    u"%s\\用户文件\\订单\\发织单库\\其他文件\\款式库\\%s\\图片文件\\%s";

class CMyVirutalStyleMgnItem : public CMyVirtualBaseItem {
  DECLARE_DYNCREATE(CMyVirutalStyleMgnItem)

 public:
  CMyVirutalStyleMgnItem() = default;
  ~CMyVirutalStyleMgnItem() override;

  // Record: a CDBStyleMgnRdData of the page.
  void OnDrawValue(CDC* pDC, CRect rect) override;
  void OnDrawButton(CDC* pDC, CRect rectButton) override;
  void OnDrawBorders(CDC* pDC, CRect rect) override;
};

class CMyVirutalKucunKanbangItem : public CMyVirtualBaseItem, public CCardHotspotCell {
  DECLARE_DYNCREATE(CMyVirutalKucunKanbangItem)

 public:
  CMyVirutalKucunKanbangItem() = default;
  ~CMyVirutalKucunKanbangItem() override;

  // Record: a CDBKanBanKCData of the page.
  void OnDrawValue(CDC* pDC, CRect rect) override;
  void OnDrawButton(CDC* pDC, CRect rectButton) override;
  void OnDrawBorders(CDC* pDC, CRect rect) override;
};

class CMyVirtualStyleMgnGridCtrl : public CMyVirtualBaseGridCtrl {
  DECLARE_DYNCREATE(CMyVirtualStyleMgnGridCtrl)

 public:
  CMyVirtualStyleMgnGridCtrl() = default;
  ~CMyVirtualStyleMgnGridCtrl() override;

 protected:
  DECLARE_MESSAGE_MAP()
};

class CMyVirtualKucunKanBangGridCtrl : public CMyVirtualBaseGridCtrl {
  DECLARE_DYNCREATE(CMyVirtualKucunKanBangGridCtrl)

 public:
  // With tips over the cut style numbers and names.
  CMyVirtualKucunKanBangGridCtrl();
  ~CMyVirtualKucunKanBangGridCtrl() override;

 protected:
  DECLARE_MESSAGE_MAP()
};
