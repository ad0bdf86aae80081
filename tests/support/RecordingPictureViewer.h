// The order-picture window as a page drives it: every picture asked for, in order. Register it
// with RegisterToolWindowMaker(kOrderPictureWindowKey, ...) and clear the maker afterwards.
#pragma once

#include <vector>

#include "OrderPictureViewerHost.h"
#include "Wnd.h"

struct PictureRequest {
  CString order, pictureFile, uCode;
  int orderId = 0;
};

class CRecordingPictureViewer : public IOrderPictureViewer {
 public:
  static std::vector<PictureRequest>& Requests() {
    static std::vector<PictureRequest> requests;
    return requests;
  }
  CWnd& Wnd() override { return m_wnd; }
  BOOL CreateWnd(CWnd*) override { return FALSE; }
  void ShowPicture(const CString& order) override { Requests().push_back({order, {}, {}, 0}); }
  void ShowPictures(const CString& order, const CString& pictureFile, const CString& uCode, int orderId) override {
    Requests().push_back({order, pictureFile, uCode, orderId});
  }

 private:
  CWnd m_wnd;
};
