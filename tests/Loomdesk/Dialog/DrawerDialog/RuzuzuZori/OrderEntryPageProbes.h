// What the order entry page shows, read the way its e2e tests compare it: the open tips, the
// pictures of the picture panel's first group and a cell of the size panel.
#pragma once

#include <vector>

#include "DlgDesktop.h"
#include "DlgWeaveOrderNew.h"

inline std::vector<CString> OpenTipTexts() {
  std::vector<CString> texts;
  for (auto* alert : CMFCDesktopAlertMid::OpenAlerts())
    if (auto* tip = dynamic_cast<CDlgDesktop*>(alert->GetContentDialog())) texts.push_back(tip->m_strText);
  return texts;
}

inline bool TipOpen(const CString& text) {
  for (const CString& tip : OpenTipTexts())
    if (tip == text) return true;
  return false;
}

inline std::vector<CString> PanelPictures(CDlgWeaveOrderNew& page) {
  CStringList files;
  page.PicturePanel().GetPictureFiles(0, files);
  std::vector<CString> out;
  for (POSITION pos = files.GetHeadPosition(); pos != nullptr;) out.push_back(files.GetNext(pos));
  return out;
}

inline CString SizePanelCell(CDlgWeaveOrderNew& page, int row, const CString& field) {
  CString text;
  page.m_pGridColorSizes->GetCellText(text, row, field);
  return text;
}
