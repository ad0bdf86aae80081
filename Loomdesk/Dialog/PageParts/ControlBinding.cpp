/*
 * Runs DDX_Control over a table of control ids and windows.
 */
#include "ControlBinding.h"

void BindControls(CDataExchange* pDX, std::initializer_list<ControlBinding> controls) {
  for (const ControlBinding& binding : controls) DDX_Control(pDX, binding.id, binding.control);
}
