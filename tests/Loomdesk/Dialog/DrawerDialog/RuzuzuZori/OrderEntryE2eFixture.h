// The order entry page (function 205) in the program's frame against loomserve.
#pragma once

#include "DlgWeaveOrderNew.h"
#include "RuzuzuZoriFrameE2eFixture.h"

class OrderEntryE2eFixture : public RuzuzuZoriFrameE2eFixture {
 protected:
  using RuzuzuZoriFrameE2eFixture::RuzuzuZoriFrameE2eFixture;

  // The entry page as the only tab; the processes loaded as at start-up.
  CDlgWeaveOrderNew* OpenPage() {
    if (!OpenFrameFor(CString(Server().AdminUser()), u"演示针织厂", m_frame, m_template)) return nullptr;
    theApp().m_processList.DeleteAll();
    theApp().m_processList.RequestList(0);
    m_frame->SendMessage(UM_OPEN_FUNCTION, 205, 0);
    CLoomdeskView* view = m_template->GetView();
    if (!view || view->GetTabCount() != 1) return nullptr;
    return dynamic_cast<CDlgWeaveOrderNew*>(view->GetTabPage(0));
  }
};
