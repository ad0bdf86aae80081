// The order entry page's yarn weights at the save: rebuilt from the matrix, the shares and the
// weight settings whenever one of them changed since the order was loaded, else sent as stored,
// so opening and saving an order leaves its weights as they were.
#include <glog/logging.h>

#include <map>
#include <vector>

#include "AppHelpers.h"
#include "DBYarnStockRecord.h"
#include "DlgWeaveOrderNew.h"
#include "DlgWeavingOrdSearchDetail.h"
#include "OrderSaveSteps.h"
#include "PageHost.h"
#include "YarnWeightInputs.h"

namespace {

std::vector<CString> DyeLotsOf(const CString& colour) {
  std::vector<CString> lots;
  CDBYarnStockRecordsList::RequestCylinders(colour, lots);
  return lots;
}

}  // namespace

CString CDlgWeaveOrderNew::CurrentYarnWeightInputs() const {
  return YarnWeightInputsKey(MatrixRows(), m_orderBase, *m_pColorScales, m_nMultiSizeMode);
}

BOOL CDlgWeaveOrderNew::RecalcPageYarnWeights() {
  // Weights entered per size are sent as the colour proportions dialog left them.
  if (m_nMultiSizeMode != 0) return TRUE;
  if (m_bOpenExisting && !m_bCopyMode && !m_strLoadedWeightInputs.IsEmpty() &&
      CurrentYarnWeightInputs() == m_strLoadedWeightInputs) {
    m_listWeights.DeleteAll();
    m_listWeights.CopyList(&m_listStoredWeights);
    return TRUE;
  }
  std::map<CString, float> factors;
  if (!CDBWeavingOrderColorScaleWeight::CalcSizePercents(m_orderBase.cBaseSize, PageHost().g_factoryCode,
                                                         static_cast<float>(m_orderBase.cDifference), factors) ||
      factors.empty()) {
    // Without the sizes (no answer, or a refused one) every weight would be 0: nothing is saved.
    ShowColoredTip(u"无法读取尺码，加工单未保存，请重试！", 0x0000FF, 2);
    return FALSE;
  }
  RecalcYarnWeights(m_listColorRows, m_orderBase, *m_pColorScales, m_nMultiSizeMode, factors, DyeLotsOf, m_listWeights);
  return TRUE;
}

void CDlgWeaveOrderNew::AdoptSavedYarnWeights() {
  if (m_nMultiSizeMode == 0) {
    m_listStoredWeights.DeleteAll();
    m_listStoredWeights.CopyList(&m_listWeights);
  }
  m_strLoadedWeightInputs = CurrentYarnWeightInputs();
}

double CDlgWeaveOrderNew::RowGramWeight(const CDBWeavingOrderDetailData& row) const {
  return row.dGWeight != 0.0 ? row.dGWeight : m_orderRd.fPerWeight;
}

CDlgWeavingOrdSearchDetail* CDlgWeaveOrderNew::HostPopup() const {
  return dynamic_cast<CDlgWeavingOrdSearchDetail*>(GetParent());
}
