// 补打牌仔 (template 4462): extra bundle tickets of one order, each of the pieces typed for a
// colour group and size; the order's re-issued tickets listed, printed, previewed and deleted.
// The opener reloads its tickets when m_bTicketsChanged is set.
#pragma once

#include <vector>

#include "DlgReplayBase.h"

class CDlgReplayPaizai : public CDlgReplayBase {
  DECLARE_DYNAMIC(CDlgReplayPaizai)

 public:
  static constexpr UINT IDD = 4462;
  explicit CDlgReplayPaizai(CWnd* pParent = nullptr);

  CDlgBCGGrid* GridTickets() const { return ListPanel(); }

  void BuildReissuedTicketRows(GridTableMap& rows);
  // The request of the typed counts; TRUE when the service made the tickets.
  BOOL GenerateTickets(BOOL bPrint);
  CString BuildPrintDataSet(CString& text, const GridTableMap& rows);

  void OnBnClickedGenerate() override;
  void OnBnClickedGenerateAndPrint() override;
  void OnBnClickedPrint() override;
  void OnBnClickedPreview() override;
  void OnBnClickedDelete() override;

  BOOL m_bTicketsChanged = 0;

 protected:
  void InitReissuedGrid() override;

 private:
  void PrintRows(const GridTableMap& rows, bool preview);
};
