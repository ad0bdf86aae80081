// 物料准备 beside the order search: the material-preparation page for one order above, and below
// it the colour table (色码信息表) of that order's colour groups with each colour slot's yarn
// weight per garment size, net of loss.
#pragma once

#include <map>
#include <memory>
#include <set>
#include <utility>
#include <vector>

#include "DBWeavingOrderColorScale.h"
#include "GridCtrlTableAttri.h"
#include "GridPage.h"
#include "GridRowCell.h"
#include "MaterialWindowHost.h"

class CDlgBCGGrid;
class CDlgMaterialPreparation;

// The material-preparation page to its host after each query (UM_MATERIAL_QUERY_ORDERS): lParam
// the order number as a system string (SysAllocString) that the receiver frees.
inline constexpr UINT UM_MATERIAL_ORDER_QUERIED = 5403;

// Copies and frees the order text of UM_MATERIAL_ORDER_QUERIED (empty for a null one).
CString TakeQueriedOrder(LPARAM lParam);

// One colour slot of the order (colour group, slot, colour number, dye lot) with its weight per size.
struct ColourSlotWeights {
  int nRowNo = 0;
  CString cSewei;
  CString cSehao;
  CString cCylinder;
  double cSunhao = 0;
  std::map<CString, double> sizes;
};

class CDlgMaterialAndWeight : public CGridPopUp, public IMaterialWindow {
  DECLARE_DYNAMIC(CDlgMaterialAndWeight)

 public:
  enum { IDD = 1306 };
  explicit CDlgMaterialAndWeight(CWnd* pParent = nullptr);
  ~CDlgMaterialAndWeight() override;

  CWnd& Wnd() override { return *this; }
  BOOL CreateWnd(CWnd* pParent) override { return Create(IDD, pParent); }
  // Shown: the order goes to the page (its table follows); hidden: nothing happens.
  void SetWeaveOrder(const CString& order) override;
  // The theme changed.
  void OnChangeVisualManager() override;
  // Replaces the weights, sizes, columns, rows and groups with those of the order.
  void LoadOrderWeights(const CString& order);

  CDlgBCGGrid* GetGridPanel() const { return m_pGridPanel.get(); }
  CDlgMaterialPreparation* GetPage() const { return m_pMaterialPage.get(); }
  const std::vector<std::pair<int, int>>& GroupRanges() const { return m_vecGroupRanges; }
  const std::vector<ColourSlotWeights>& Weights() const { return m_listWeights; }

  std::vector<CString> m_vecOrders;

 protected:
  BOOL OnInitDialog() override;

  DECLARE_MESSAGE_MAP()
  afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
  afx_msg void OnClose();
  afx_msg LRESULT OnMaterialOrderQueried(WPARAM wParam, LPARAM lParam);

 private:
  void LoadSizeOrder();
  void CreateMaterialPage();
  void SetupColourGrid();
  void BuildColourColumns(tag_GridCtrl_TableAtrri& attr);
  // The two header lines and the "重量" item over the size columns, or one plain line.
  void ApplyHeader();
  void FillColourRows(GridTableMap& rows);
  void MergeColourGroups();
  void RebuildColourGrid();
  void Layout() override;
  // The weights of the reply, net of loss; FALSE for a refusal or a reply without them.
  BOOL ParseWeightsReply(const rapidjson::Document& reply, CDBWeavingOrderColorScaleWeightList& weights);

  std::unique_ptr<CDlgMaterialPreparation> m_pMaterialPage;
  std::unique_ptr<CDlgBCGGrid> m_pGridPanel;
  std::vector<std::pair<int, int>> m_vecGroupRanges;
  std::set<CString> m_setSizes;
  std::vector<CString> m_vecSizeOrder;
  std::vector<ColourSlotWeights> m_listWeights;
  std::vector<int> m_vecWeightColumns;  // grid columns of the size pairs
};
