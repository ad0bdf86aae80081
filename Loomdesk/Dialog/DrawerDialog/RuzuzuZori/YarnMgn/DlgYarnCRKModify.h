// 修改 of a saved yarn movement (template 1176): a stock-in, stock-out or sale record in a
// three-column input grid whose rows are the opener's field settings; the order, colour number,
// dye lot, supplier, weight, price, amount, place, date and memo can be corrected, and 确定 sends
// the record back whole. A corrected stock-in also writes its colour data to the colour master.
#pragma once

#include "DBYarnMgnRecord.h"
#include "YarnRecordModifyPopup.h"

class CDlgYarnRKorCK;
class CDlgYarnSale;

class CDlgYarnCRKModify : public CYarnRecordModifyPopup {
  DECLARE_DYNAMIC(CDlgYarnCRKModify)

 public:
  static constexpr int kSaleKind = 3;

  explicit CDlgYarnCRKModify(CWnd* pParent = nullptr);
  ~CDlgYarnCRKModify() override;

  // The record and the kind: 3 a sale, else the stock-in/stock-out page's mode (0 stock-out).
  void SetRecord(const CDBYarnMgnRecordData& record, int kind);
  const CDBYarnMgnRecordData& GetRecord() const { return m_record; }
  int GetKind() const { return m_nKind; }

  void OnValueChanged(const CString& key, const CString& value) override;
  void OnColorChanged(const CString& colour) override;
  void OnBnClickedOk() override;

  // The opening page: the stock-in/stock-out page (its mode read at the save and for the dye
  // lots), or the sale page.
  CDlgYarnRKorCK* m_pInOutPage = nullptr;
  CDlgYarnSale* m_pSalePage = nullptr;

 protected:
  CString OrderKey() const override { return u"cWeaveCode"; }
  CString RecordOrder() const override { return m_record.cWeaveCode; }
  CString RecordColour() const override { return m_record.cColorName; }
  CString RecordCylinder() const override { return m_record.cColorCylinder; }
  CString RecordSupplierName() const override;
  bool OffersOrderLots() const override { return !IsStockIn(); }
  void QueryColourRows(GridTableMap& rows, const CString& order) override;
  void FillValue(CBCGPGridItem* value, const CString& key) override;
  void ReadValue(const CString& key, const CString& value) override;

 private:
  bool IsSale() const { return m_nKind == kSaleKind; }
  bool IsStockIn() const;

  CDBYarnMgnRecordData m_record;
  CString m_strOpenedSupplierCode;
  int m_nKind = 0;
};

// 修改 of the stock-in/stock-out page (its current mode) and of the sale page (kind 3): the record
// of the row selected in the current list into the pop-up with the mode's field settings; the
// list again after IDOK. "请选择数据" without a row.
INT_PTR OpenYarnRecordModify(CDlgYarnRKorCK& page);
