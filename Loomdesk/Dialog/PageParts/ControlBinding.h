// A dialog's controls bound to their template ids in one table, for DoDataExchange:
//   BindControls(pDX, {{IDC_NAME, m_editName}, {IDC_UNIT, m_comboUnit}});
#pragma once

#include <initializer_list>

#include "Dialog.h"

struct ControlBinding {
  int id;
  CWnd& control;
};

// DDX_Control for each row, in the table's order.
void BindControls(CDataExchange* pDX, std::initializer_list<ControlBinding> controls);
