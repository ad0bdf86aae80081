// What the application needs of the floating order-picture window, which its
// page area builds and registers (kOrderPictureWindowKey).
#pragma once

#include "CString.h"
#include "ToolWindowOwner.h"

class IOrderPictureViewer : public IToolWindow {
 public:
  // The order's main picture, looked up on the service.
  virtual void ShowPicture(const CString& order) = 0;
  // A known picture file of the order's library folder.
  virtual void ShowPictures(const CString& order, const CString& pictureFile, const CString& unused, int orderId) = 0;
};
