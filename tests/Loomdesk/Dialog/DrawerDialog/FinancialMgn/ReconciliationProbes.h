// Stand-ins for the reconciliation pages' jump targets: each keeps a copy of the last record it
// was handed and counts the pages made and the records received.
#pragma once

#include "DialogTemplate.h"
#include "FunctionPageCache.h"
#include "PageJumpParams.h"
#include "PageMessages.h"
#include "TabDialog.h"

// Gives jump tests a page to open in place of the real one. The base class binds a small dialog
// template without controls, and RECON_PROBE derives one class per target page whose message map
// handles UM_PAGE_OPEN_PARAM. What arrives lands in static members, so a test reads it through the
// class name and needs no pointer to the page.
class CReconProbePage : public CTabDialog {
 public:
  static constexpr UINT kTemplate = 1037;
  CReconProbePage() : CTabDialog(kTemplate) {
    using namespace loom::ui;
    // Every probe constructed passes through here with the same id, so the template is registered
    // only when the lookup finds none.
    if (!FindDialogTemplate(kTemplate))
      RegisterDialogTemplate({kTemplate, CString(), 200, 100, kChildDialogStyle, 0, u"MS Shell Dlg", 9, {}});
  }
};

// The record is copied by assignment, so s_last stays readable after the sender's record is gone.
// A null wParam is neither counted nor stored. Reset leaves s_made alone, so a test that counts
// pages must compare it with an earlier value.
#define RECON_PROBE(Name, Record)                        \
  class Name : public CReconProbePage {                  \
   public:                                               \
    Name() { ++s_made; }                                 \
    static inline Record s_last{};                       \
    static inline int s_received = 0;                    \
    static inline int s_made = 0;                        \
    static void Reset() {                                \
      s_last = Record{};                                 \
      s_received = 0;                                    \
    }                                                    \
                                                         \
   protected:                                            \
    DECLARE_MESSAGE_MAP()                                \
    LRESULT OnParam(WPARAM wParam, LPARAM) {             \
      if (!wParam) return 0;                             \
      ++s_received;                                      \
      s_last = *reinterpret_cast<const Record*>(wParam); \
      return 0;                                          \
    }                                                    \
  };                                                     \
  BEGIN_MESSAGE_MAP(Name, CReconProbePage)               \
    ON_MESSAGE(UM_PAGE_OPEN_PARAM, &Name::OnParam)       \
  END_MESSAGE_MAP()
