// The chart the size-chart grid edits, over either kind of chart: a size scheme
// (rows in CDBSizeSchemeDatas, scheme name in cSchemeName) or an order's chart
// (rows in CDBWeavSizeDatas, scheme name in cScheme). Headless.
#pragma once

#include <string_view>
#include <vector>

#include "CString.h"
#include "SizeMgnData.h"
#include "WeavSizeMgnData.h"

class ISizeChart {
 public:
  virtual ~ISizeChart() = default;
  virtual std::vector<SizePartPair>& Parts() = 0;
  virtual void DeleteRows() = 0;
  virtual void AddRow(const CString& part, const CString& size, double value, const CString& remark) = 0;
  // The value of the first row of that part and size; FALSE when none.
  virtual BOOL FindValue(const CString& part, const CString& size, double& value) const = 0;
  // Every row of the part removed.
  virtual void RemovePartRows(const CString& part) = 0;
  // (part, size, value) of every row, in order.
  struct Row {
    CString part, size;
    double value = 0;
  };
  virtual std::vector<Row> AllRows() const = 0;
};

class CSchemeChart : public ISizeChart {
 public:
  explicit CSchemeChart(CSizeMgnData& scheme) : m_scheme(scheme) {}
  std::vector<SizePartPair>& Parts() override { return m_scheme.m_parts; }
  void DeleteRows() override { m_scheme.m_rows.DeleteAll(); }
  void AddRow(const CString& part, const CString& size, double value, const CString& remark) override;
  BOOL FindValue(const CString& part, const CString& size, double& value) const override;
  void RemovePartRows(const CString& part) override;
  std::vector<Row> AllRows() const override;

 private:
  CSizeMgnData& m_scheme;  // not owned
};

class COrderChart : public ISizeChart {
 public:
  explicit COrderChart(CWeavSizeMgnData& chart) : m_chart(chart) {}
  std::vector<SizePartPair>& Parts() override { return m_chart.m_parts; }
  void DeleteRows() override { m_chart.m_rows.DeleteAll(); }
  void AddRow(const CString& part, const CString& size, double value, const CString& remark) override;
  BOOL FindValue(const CString& part, const CString& size, double& value) const override;
  void RemovePartRows(const CString& part) override;
  std::vector<Row> AllRows() const override;

 private:
  CWeavSizeMgnData& m_chart;  // not owned
};

// What a dialog keeps beside its chart.
struct SizeChartState {
  SizePartOrder m_partOrder;
  std::vector<CString> m_newParts;   // added by the picker or by paste, not yet in the part order
  std::vector<CString> m_dictSizes;  // "成衣尺码" in dictionary order
  BOOL m_bPartsInserted = FALSE;     // new parts reached the service since the shared list was read
};

// Pasted text cut into cells: a TAB ends a cell, CR LF a cell and a row; a
// lone CR or LF stays in its cell. Cells of any length.
struct PastedCells {
  std::vector<CString> cells;
  int rows = 0;
  int columns = 0;
};
PastedCells SplitPastedText(std::string_view ansiBytes);

// The sizes of the value columns: the dictionary sizes that are shown, in dictionary order.
std::vector<CString> SizeColumns(const std::vector<CString>& dictSizes, const std::vector<CString>& shownSizes);
// Appends (name, largest + 1) and records the name as new unless the part order or the new parts hold it.
void NotePastedOrAddedPart(SizeChartState& state, const CString& name);

inline constexpr char16_t kSizeCategory[] = u"成衣尺码";
inline constexpr char16_t kDefaultSchemeName[] = u"默认方案";
// The names of the dictionary's "成衣尺码" entries in its order (fetched when the tree lacks the category).
void LoadDictionarySizes(std::vector<CString>& sizes);
