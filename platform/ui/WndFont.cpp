// The font of a window: WM_SETFONT / WM_GETFONT and SetFont / GetFont.
#include <QWidget>

#include "Gdi.h"
#include "GdiQt.h"
#include "WndState_p.h"

void CWnd::SetFont(CFont* pFont, BOOL bRedraw) {
  SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(pFont ? static_cast<HFONT>(*pFont) : nullptr), bRedraw);
}

CFont* CWnd::GetFont() const { return CFont::FromHandle(reinterpret_cast<HFONT>(SendMessage(WM_GETFONT))); }

namespace loom::ui {

// The class-independent part of WM_SETFONT and WM_GETFONT. The window keeps
// its own copy of the font, so the caller's font object may go.
bool HandleFontMessage(WndState& s, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
  if (message == WM_SETFONT) {
    CFont* font = CFont::FromHandle(reinterpret_cast<HFONT>(wParam));
    LOGFONT lf{};
    if (font && font->GetLogFont(&lf)) {
      s.font = std::make_unique<CFont>();
      s.font->CreateFontIndirect(&lf);
      s.widget->setFont(QFontFromLogFont(lf));
    } else {
      s.font.reset();
      s.widget->setFont(QFont());
    }
    if (lParam) s.widget->update();
    result = 0;
    return true;
  }
  if (message == WM_GETFONT) {
    if (!s.font) {
      const LOGFONT lf = LogFontFromQFont(s.widget->font());
      s.font = std::make_unique<CFont>();
      s.font->CreateFontIndirect(&lf);
    }
    result = reinterpret_cast<LRESULT>(static_cast<HFONT>(*s.font));
    return true;
  }
  return false;
}

}  // namespace loom::ui
