// The order entry page opening an order: the detail request, the header, the colour rows in
// the matrix, the process ticks, the order's sizes and costs, a new order's defaults and the
// editing state.
#include <glog/logging.h>

#include <rapidjson/document.h>

#include <memory>

#include "AppHelpers.h"
#include "BCGPGridItem.h"
#include "BCGPGridRow.h"
#include "DBWeavingOrderAllData.h"
#include "DlgWeaveOrderNew.h"
#include "DlgWeavingOrdSearchDetail.h"
#include "HttpHelpers.h"
#include "HttpUrl.h"
#include "InputGrid.h"
#include "OrderDetailReply.h"
#include "PageHost.h"
#include "WeaveOrderAppendPieces.h"
#include "WeaveOrderMatrix.h"
#include "WeaveOrderSaveRules.h"

namespace {

constexpr UINT kEditButtons[] = {IDC_WEAVNEW_ADDROW, IDC_WEAVNEW_DELETEROW, IDC_WEAVNEW_SETSIZE};
constexpr UINT kSaveButtons[] = {IDC_WEAVNEW_CANCEL, IDC_WEAVNEW_SAVE, 4052};

CString CostText(double value) {
  CString text;
  text.Format(u"%.2f", value);
  return text;
}

CString TodayText() { return FormatTimeText(std::time(nullptr), u"%Y-%m-%d"); }

// Cell record ids of the reply's cells: "nRowNo" and size -> "ID".
using CellIds = std::map<std::pair<int, CString>, CString>;

// Collects the record id of each stored cell straight from the raw reply, because the colour rows
// gather several sizes into one record. The key is the row number plus the size, so a cell with
// nRowNo 2, size "M" and ID 57 becomes {2, "M"} -> "57". emplace keeps the first id when a key
// repeats. A reply without a data object or a details array adds nothing.
void ReadCellIds(const rapidjson::Value& reply, CellIds& ids) {
  if (!reply.IsObject() || !reply.HasMember("data") || !reply["data"].IsObject()) return;
  const rapidjson::Value& data = reply["data"];
  if (!data.HasMember("details") || !data["details"].IsArray()) return;
  for (const auto& element : data["details"].GetArray()) {
    if (!element.IsObject()) continue;
    CDBWeavingOrderDetailData cell;
    cell.FromJson(element, CObjectReflectJson::MissingMember::Keep);
    CString id;
    id.Format(u"%d", cell.ID);
    ids.emplace(std::make_pair(cell.nRowNo, cell.cChiMa), id);
  }
}

}  // namespace

// Text of a record value for the header. Values that are not floating point, or whose type is
// unknown to the record, pass through unchanged; Double and Float are parsed and formatted again
// to suit the field.
CString HeaderRecordText(const CDBWeavingOrderRd& rd, const CString& name, const CDBGridFieldSet& field) {
  ObjectReflect::FieldType type{};
  if (!rd.GetFieldType(name, type) ||
      (type != ObjectReflect::FieldType::Double && type != ObjectReflect::FieldType::Float))
    return rd.GetValue(name);
  const double value = _wtof(rd.GetValue(name));
  CString text;
  if (field.FieldType >= kFieldDecimal1 && field.FieldType <= kFieldDecimal4) {
    CString format;
    // Builds the format string in two steps: "%%" leaves a literal percent sign and "%d" becomes
    // the number of decimals. kFieldDecimal1 gives "%.1f", so 12.34 shows as 12.3.
    format.Format(u"%%.%df", field.FieldType - kFieldDecimal1 + 1);
    text.Format(format.GetString(), value);
  } else {
    // Without a fixed number of decimals, up to ten significant digits are shown and trailing
    // zeros drop out: 12.50 shows as 12.5.
    text.Format(u"%.10g", value);
  }
  return text;
}

// Opens strOrderNo or, when it is empty, asks for the last order and shows that one. Success is
// judged by m_orderRd.cWeaveOrder being filled, not by the return value of RequestOrderDetail.
void CDlgWeaveOrderNew::LoadOrder(const CString& strOrderNo) {
  m_strLoadedPihao.Empty();
  m_strLoadedKuanhao.Empty();
  m_listColorRows.DeleteAll();
  m_setOrderSizes.clear();
  m_orderRd.Reset();
  BuildHeaderGrid(FALSE);
  // Takes the order's identity from m_orderRd into the page. It runs for a copy too, so
  // m_strWeaveOrder and m_nOrderId then hold those of the source order even though the number box
  // is blank.
  const auto adopt = [this] {
    m_strWeaveOrder = m_orderRd.cWeaveOrder;
    m_nOrderId = m_orderRd.ID;
    m_strUCode = m_orderRd.cUCode;
    m_strLoadedKuanhao = m_orderRd.cKuanhao;
    m_strLoadedPihao = m_orderRd.cPihao;
  };
  if (!strOrderNo.IsEmpty()) {
    RequestOrderDetail(strOrderNo, FALSE);
    if (!m_orderRd.cWeaveOrder.IsEmpty()) {
      // Keeps a second set of the process settings as they arrived, taken before the page shows
      // them.
      CopyProcessSettings(m_listProsetLoaded, m_listProset);
      // The last process is the one without a successor. With 3 -> 5 and 5 -> 0 the result is 5.
      // If several entries have no successor the later one in the list wins, and with none the
      // value stays 0.
      m_nLoadedLastProcessId = 0;
      for (int i = 0; i < m_listProset.GetCount(); ++i)
        if (const CDBProset_WeavData* s = m_listProset.GetAtIndex(i); s && s->nProcessID > 0 && s->nNextProcessID <= 0)
          m_nLoadedLastProcessId = s->nProcessID;
      ShowOrderRecord(&m_orderRd, &m_listColorRows, m_setOrderSizes, &m_listProset);
      // Must follow ShowOrderRecord, which fills the header with the source order's own date.
      if (m_bCopyMode) SetInputGridValue(&m_gridHeader, u"dOrderDate", TodayText());
      adopt();
      m_nMultiSizeMode = m_orderBase.bMultiSizeMode;
      // A copy has no stored weights of its own: its save works them out.
      if (!m_bCopyMode) m_strLoadedWeightInputs = CurrentYarnWeightInputs();
    }
  } else {
    RequestOrderDetail(CString(), TRUE);
    if (!m_orderRd.cWeaveOrder.IsEmpty()) {
      ShowOrderRecord(&m_orderRd, &m_listColorRows, m_setOrderSizes, &m_listProset);
      adopt();
    } else {
      m_strWeaveOrder.Empty();
      m_strUCode.Empty();
      m_nOrderId = 0;
      // No order came back, so the page starts with one empty row, no size columns and every
      // process ticked.
      GridTableMap rows;
      rows.emplace(0, EmptyMatrixRow({}, 0.0, m_bCopyMode));
      SetMatrixColumnsAndRows({}, rows);
      TickAllProcesses();
    }
  }
  if (m_strWeaveOrder.IsEmpty() || m_bCopyMode) m_strLoadedWeightInputs.Empty();
  m_strImportCusStyle = m_orderRd.cImportCusStyle;
  m_strImportStyle = m_orderRd.cImportStyle;
  m_strNexusID = m_orderRd.cNexusID;
}

// Fetches one order and spreads it over the page's members. All of them are cleared first, so a
// failed request leaves nothing of the previous order behind. The return value tells whether the
// request was answered, not whether an order was found.
BOOL CDlgWeaveOrderNew::RequestOrderDetail(const CString& strOrderNo, BOOL bLastOne) {
  m_orderRd.Reset();
  m_orderBase.Reset();
  m_listColorRows.DeleteAll();
  m_pColorScales->DeleteAll();
  m_listWeights.DeleteAll();
  m_listStoredWeights.DeleteAll();
  m_listProset.DeleteAll();
  m_listAddPiecesLoaded.DeleteAll();
  m_listAddPiecesNew.DeleteAll();
  m_listDetailCells.DeleteAll();
  m_sizeChart.Clear();
  m_setOrderSizes.clear();
  m_strWagesCost = m_strMaterialCost = m_strOrderTotal = u"0.00";
  m_nLastRowIndex = -1;
  // With neither a number nor the last-order flag there is nothing to ask for: the cleared state
  // stands and no request is sent.
  if (!bLastOne && strOrderNo.IsEmpty()) return TRUE;

  CDBWeavingOrderAllDataInfo order;
  CellIds ids;
  // The detail reading's view of the weights: net of loss.
  COrderDetailLoaded parsed;
  // These three only give ParseOrderDetail somewhere to write. Of its results just the weights in
  // parsed are used; the rest of the order comes from order.
  CDBWeavingOrderBase parsedBase;
  CDBWeavingOrderColorScaleList parsedScales;
  CDBWeavingOrderColorScaleWeightList parsedSent;
  BOOL read = FALSE;
  // Both readers and ReadCellIds work on the same document inside the callback, and the latter two
  // run only once ReadDetailReply has accepted it.
  const BOOL answered =
      CDBWeavingOrderAllDataInfo::RequestDetailReply(strOrderNo, bLastOne, [&](rapidjson::Document& reply) {
        read = order.ReadDetailReply(reply);
        if (read) {
          ReadCellIds(reply, ids);
          ParseOrderDetail(reply, parsed.Targets(parsedBase, parsedScales, parsedSent), nullptr);
        }
        return read;
      });
  if (!answered && !read) ShowTipPopup(u"网络异常", 1, 2);
  if (read) {
    m_orderRd.Copy(order.rd);
    m_orderBase.Copy(order.base);
    for (int i = 0; i < order.colorRows.GetCount(); ++i) {
      const CDBWeavingOrderDetailData* row = order.colorRows.GetAtIndex(i);
      if (!row) continue;
      CDBWeavingOrderDetailData copy;
      copy.Copy(*row);
      // Attaches the stored id to each size the row has a quantity for. A size without a matching
      // cell gets no entry in m_cellIds.
      for (const auto& [size, pieces] : row->m_quantities) {
        const auto id = ids.find({row->nRowNo, size});
        if (id != ids.end()) copy.m_cellIds[size] = id->second;
      }
      m_listColorRows.AddCopy(copy);
    }
    for (int i = 0; i < order.scales.GetCount(); ++i)
      if (const CDBWeavingOrderColorScale* share = order.scales.GetAtIndex(i)) {
        auto copy = std::make_unique<CDBWeavingOrderColorScale>();
        copy->Copy(*share);
        m_pColorScales->AddTail(copy.release());  // the list owns its records
      }
    // The weights as stored (the colour proportions dialog and an unchanged save take these)
    // and net of loss.
    m_listStoredWeights.CopyList(&order.weights);
    m_listWeights.CopyList(&parsed.m_listWeights);
    CopyProcessSettings(m_listProset, order.prosetWeavList);
    for (int i = 0; i < order.ajsrList.GetCount(); ++i)
      if (const CDBAddJianshuRecords* added = order.ajsrList.GetAtIndex(i)) m_listAddPiecesLoaded.AddCopy(*added);
    m_sizeChart.CopyFrom(order.sizeChart);
    m_setOrderSizes.insert(order.sizes.begin(), order.sizes.end());
    m_strWagesCost = CostText(order.wagesCost);
    m_strMaterialCost = CostText(order.materialCost);
    m_strOrderTotal = CostText(order.orderTotalPrice);
  }
  // An operator without this power bit sees zero costs. The check has to come before SetCosts,
  // otherwise the real figures would reach the host popup. It also runs when nothing was read, so
  // the host then gets 0.00.
  if (!(PageHost().m_currentUser.nOperatorPower & 2)) m_strWagesCost = m_strMaterialCost = m_strOrderTotal = u"0.00";
  if (CDlgWeavingOrdSearchDetail* host = HostPopup())
    host->SetCosts(m_strWagesCost, m_strMaterialCost, m_strOrderTotal);
  if (read) ShowOrderPictures(static_cast<int>(m_orderRd.ID), m_orderRd.cWeaveOrder);
  // Gives every row an entry for each size of the order. With sizes L and M, a row holding only M
  // = 5 gains L = 0; emplace leaves the 5 alone. This precedes the expansion into cells so that
  // the zero sizes are expanded too.
  for (int i = 0; i < m_listColorRows.GetCount(); ++i)
    if (CDBWeavingOrderDetailData* row = m_listColorRows.GetAtIndex(i))
      for (const CString& size : m_setOrderSizes) row->m_quantities.emplace(size, u"0");
  m_nLastRowIndex = ExpandColorRowsToCells(m_listColorRows, m_listDetailCells);
  return answered;
}

// Fills the value column by matching each row's key label, ignoring case, with a field definition.
// Rows without a key, a value cell or a definition are skipped. cCusCode displays the customer's
// name; the code itself is kept in m_strCusCode by ShowOrderRecord.
void CDlgWeaveOrderNew::FillHeaderFromRecord(const CDBWeavingOrderRd& rd) {
  for (int r = 0; r < m_gridHeader.GetRowCount(); ++r) {
    CBCGPGridRow* row = m_gridHeader.GetRow(r);
    CBCGPGridItem* key = row ? row->GetItem(kInputGridKeyColumn) : nullptr;
    if (!key || row->GetItemCount() < 2) continue;
    const CString name = key->GetLabel();
    const CDBGridFieldSet* field = nullptr;
    for (int i = 0; i < m_gridFieldSet.GetCount() && !field; ++i)
      if (const CDBGridFieldSet* f = m_gridFieldSet.GetAtIndex(i); f && f->FieldName.CompareNoCase(name) == 0)
        field = f;
    if (!field) continue;
    CString text = name.CompareNoCase(u"cCusCode") == 0 ? rd.cCusName : rd.GetFieldText(name);
    // Fields the record does not format itself show their stored value.
    if (text.IsEmpty()) text = HeaderRecordText(rd, name, *field);
    SetHeaderCellText(row->GetItem(1), *field, text);
  }
  m_gridHeader.AdjustLayout();
}

// Shows a loaded record in the header, the number and total boxes, the processes and the matrix.
// The colour row argument is ignored: the matrix is built from m_listColorRows and
// m_setOrderSizes, so those members must be filled beforehand. Without a record only the matrix
// and the total are refreshed.
void CDlgWeaveOrderNew::ShowOrderRecord(const CDBWeavingOrderRd* rd, const CDBWeavingOrderDetailList*,
                                        const std::set<CString>& sizes, const CDBProset_WeavList* processes) {
  if (rd) {
    FillHeaderFromRecord(*rd);
    m_strCusCode = rd->cCusCode;
    SetDlgItemText(IDC_WEAVNEW_ORDERNO, m_bCopyMode ? CString() : rd->cWeaveOrder);
    CString total;
    total.Format(u"%d", rd->nTotalQuantity);
    SetDlgItemText(IDC_WEAVNEW_TOTAL, m_bCopyMode ? CString(u"0") : total);
    m_nLoadedTotalPieces = rd->nTotalQuantity;
    m_vecOrderSizes.assign(sizes.begin(), sizes.end());
    ShowProcessSettings(processes);
  }
  FillMatrixFromColorRows();
  UpdateTotalPieces();
}

// Turns the loaded colour rows into matrix rows. Both maps are keyed by list index, not by nRowNo,
// so a matrix row and its loaded colour group can be paired; a null entry leaves a gap in both.
void CDlgWeaveOrderNew::FillMatrixFromColorRows() {
  m_mapColorGroupsLoaded.clear();
  GridTableMap rows;
  for (int i = 0; i < m_listColorRows.GetCount(); ++i) {
    const CDBWeavingOrderDetailData* r = m_listColorRows.GetAtIndex(i);
    if (!r) continue;
    std::map<CString, int> cellIds;
    for (const auto& [size, id] : r->m_cellIds) cellIds[size] = _wtoi(id);
    BuildRow(r->cMainClrName, r->cMainClrInfo, r->cMainClrCylinder, r->cMatchClrName, r->cMatchClrInfo,
             r->cMatchClrCylinder, r->m_quantities, r->cMemo, nullptr, nullptr, RowGramWeight(*r), r->nRowNo, cellIds,
             rows[i]);
    m_mapColorGroupsLoaded[i] = ColorGroupKey(r->cMainClrName, r->cMainClrInfo, r->cMainClrCylinder, r->cMatchClrName,
                                              r->cMatchClrInfo, r->cMatchClrCylinder);
  }
  SetMatrixColumnsAndRows(m_setOrderSizes, rows);
}

// Puts the same rows into the two grids that make up the matrix. The size grid gets freshly built
// columns and borrows its look from the colour grid. If either grid does not exist yet, nothing
// changes, m_mapMatrixRows included.
void CDlgWeaveOrderNew::SetMatrixColumnsAndRows(const std::set<CString>& sizes, const GridTableMap& rows) {
  if (!m_pGridColorInfo || !m_pGridColorSizes) return;
  tag_GridCtrl_TableAtrri left, right;
  m_pGridColorInfo->GetTableAttrFromGrid(left);
  BuildMatrixColumns(m_mapSizeOrder, sizes, right);
  CopyMatrixTableLook(left, right);
  m_mapMatrixRows = rows;
  m_pGridColorSizes->SetTableAttrAndData(right, rows, 2);
  m_pGridColorSizes->RefreshGrid(TRUE);
  m_pGridColorInfo->SetTableData(rows);
  m_pGridColorInfo->RefreshGrid(TRUE);
}

void CDlgWeaveOrderNew::InitNewOrder() {
  m_strWeaveOrder.Empty();
  m_nOrderId = 0;
  BuildHeaderGrid(FALSE);
  GridTableMap emptyRows;
  emptyRows.emplace(0, EmptyMatrixRow({}, 0.0, m_bCopyMode));
  SetMatrixColumnsAndRows({}, emptyRows);
  SetDlgItemText(IDC_WEAVNEW_ORDERNO, m_strWeaveOrder);
  m_setOrderSizes = CDBWeavingOrderDetailList::RequestOrderSizes();
  // Falls back to a single size so that a new order's matrix has at least one size column.
  if (m_setOrderSizes.empty()) m_setOrderSizes.insert(u"M");
  m_vecOrderSizes.assign(m_setOrderSizes.begin(), m_setOrderSizes.end());
  if (m_dlgPic.GetSafeHwnd()) {
    m_dlgPic.ClearAll();
    m_dlgPic.UpdatePreviewState();
  }
  // The blank row was set before the sizes were known, so it is now fitted to them and shown again
  // with its size columns. A copy keeps the blank matrix here.
  if (!m_bCopyMode && m_pGridColorSizes) {
    GridTableMap rows = MatrixRows();
    for (auto& [key, row] : rows) NormaliseRow(m_setOrderSizes, row, FALSE, 0.0, m_bCopyMode);
    SetMatrixColumnsAndRows(m_setOrderSizes, rows);
    UpdateTotalPieces();
  }
}

// Unlocks the grids, the buttons and the header values. m_orderRd must already hold the order when
// bOpenExisting is set, because the customer lock below depends on it.
void CDlgWeaveOrderNew::EnableEditing(int bOpenExisting) {
  if (m_pGridColorSizes && m_pGridColorSizes->GetSafeHwnd()) {
    tag_GridCtrl_TableAtrri attr;
    // Reads the current attributes first so that only the edit flag changes and the columns stay
    // as they are.
    m_pGridColorSizes->GetTableAttrFromGrid(attr);
    attr.isEnableEdit = 1;
    m_pGridColorSizes->SetTableAttr(attr, 2);
    m_pGridColorSizes->RefreshGrid(TRUE);
  }
  for (CDlgBCGGrid* panel : {m_pGridColorInfo.get(), m_pGridColorSizes.get()})
    if (panel && panel->GetSafeHwnd()) panel->EnableWindow(TRUE);
  for (UINT id : kEditButtons)
    if (CWnd* button = GetDlgItem(id)) button->EnableWindow(TRUE);
  for (UINT id : kSaveButtons)
    if (CWnd* button = GetDlgItem(id)) button->EnableWindow(TRUE);
  for (int r = 0; r < m_gridHeader.GetRowCount(); ++r) {
    CBCGPGridRow* row = m_gridHeader.GetRow(r);
    CBCGPGridItem* key = row ? row->GetItem(kInputGridKeyColumn) : nullptr;
    if (!key || row->GetItemCount() < 2) continue;
    // The customer stays fixed only for an existing order that carries a cOAUCode. Every other
    // header value becomes editable, and so does the customer on a new order.
    const BOOL issuerLocked =
        bOpenExisting && key->GetLabel().CompareNoCase(u"cCusCode") == 0 && !m_orderRd.cOAUCode.IsEmpty();
    row->GetItem(1)->AllowEdit(!issuerLocked);
  }
  Invalidate();
}
