// 修改 of 原料领用 (template 1176): one saved issue or return record in a three-column input grid
// (caption, value, key) whose rows are the mode's field settings; the order, colour number, dye
// lot, supplier, weights and tubes can be corrected, and 确定 sends the record back whole.
#pragma once

#include "DBYarnRecipientsRecord.h"
#include "YarnRecordModifyPopup.h"

class CDlgYarnRecipients;

class CDlgYarnRecipientsModify : public CYarnRecordModifyPopup {
  DECLARE_DYNAMIC(CDlgYarnRecipientsModify)

 public:
  explicit CDlgYarnRecipientsModify(CWnd* pParent = nullptr);
  ~CDlgYarnRecipientsModify() override;

  void SetRecord(const CDBYarnRecipientsRecordData& record) { m_record.Copy(record); }
  const CDBYarnRecipientsRecordData& GetRecord() const { return m_record; }

  void OnValueChanged(const CString& key, const CString& value) override;
  void OnColorChanged(const CString& colour) override;
  void OnBnClickedOk() override;

  // The opening page: its mode decides issue or return.
  CDlgYarnRecipients* m_pPage = nullptr;

 protected:
  CString OrderKey() const override { return u"cWeaveOrder"; }
  CString RecordOrder() const override { return m_record.cWeaveOrder; }
  CString RecordColour() const override { return m_record.cColorName; }
  CString RecordCylinder() const override { return m_record.cColorCylinder; }
  CString RecordSupplierName() const override;
  bool OffersOrderLots() const override { return !IsIssue(); }
  void QueryColourRows(GridTableMap& rows, const CString& order) override;
  void FillValue(CBCGPGridItem* value, const CString& key) override;
  void ReadValue(const CString& key, const CString& value) override;

 private:
  bool IsIssue() const;
  void RecalcNetWeight();

  CDBYarnRecipientsRecordData m_record;
};

// 修改 of the issue/return page: the record of the row selected in the mode's list into the pop-up
// with the mode's field settings; the list again after IDOK. "请选择数据" without a row.
INT_PTR OpenYarnRecipientsModify(CDlgYarnRecipients& page);
