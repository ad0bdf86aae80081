// The staff pop-up's process filter under the names the send/receive pages set; they are the
// staff pop-up's search mode and process id (CEditPopupDlg_PersonInfo::s_nSearchMode and
// s_nProcessID): 0 the staff bound to any process, 1 only those bound to g_staffPickerProcessId.
#pragma once

extern int& g_staffPickerFilter;
extern long long& g_staffPickerProcessId;
