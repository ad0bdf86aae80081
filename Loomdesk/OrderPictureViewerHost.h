// What the application needs of the floating order-picture window, which its
// page area builds and registers (m_fnMakeOrderPictureViewer).
#pragma once

#include <functional>
#include <memory>

#include "CString.h"
#include "WinTypes.h"

class CWnd;

class IOrderPictureViewer {
 public:
  virtual ~IOrderPictureViewer() = default;
  // The window; it exists once CreateWnd succeeded.
  virtual CWnd& Wnd() = 0;
  virtual BOOL CreateWnd(CWnd* pParent) = 0;
  // The order's main picture, looked up on the service.
  virtual void ShowPicture(const CString& order) = 0;
  // A known picture file of the order's library folder.
  virtual void ShowPictures(const CString& order, const CString& pictureFile, const CString& unused, int orderId) = 0;
};

using OrderPictureViewerMaker = std::function<std::unique_ptr<IOrderPictureViewer>()>;
