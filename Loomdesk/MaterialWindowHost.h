// What the application asks of the material-and-weight window, which lives with the order pages
// and is made through the maker they register.
#pragma once

#include <functional>
#include <memory>

#include "CString.h"

class CWnd;

class IMaterialWindow {
 public:
  virtual ~IMaterialWindow() = default;
  // The window; its window exists once CreateWnd succeeded.
  virtual CWnd& Wnd() = 0;
  virtual BOOL CreateWnd(CWnd* pParent) = 0;
  virtual void SetWeaveOrder(const CString& order) = 0;
  virtual void OnChangeVisualManager() = 0;
};

using MaterialWindowMaker = std::function<std::unique_ptr<IMaterialWindow>()>;
