// What the application asks of the material-and-weight window, which lives with the order pages
// and is made through the maker they register (kMaterialWindowKey).
#pragma once

#include "CString.h"
#include "ToolWindowOwner.h"

class IMaterialWindow : public IOrderToolWindow {
 public:
  virtual void OnChangeVisualManager() = 0;
};
