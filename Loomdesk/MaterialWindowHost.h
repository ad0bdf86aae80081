// What the application asks of the material-and-weight window, which lives with the order pages
// and is made through the maker they register.
#pragma once

#include "CString.h"
#include "ToolWindowOwner.h"

class IMaterialWindow : public IToolWindow {
 public:
  virtual void SetWeaveOrder(const CString& order) = 0;
  virtual void OnChangeVisualManager() = 0;
};

using MaterialWindowMaker = ToolWindowMaker<IMaterialWindow>;
