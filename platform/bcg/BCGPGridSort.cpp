// Sorting the rows by one or more columns.
#include <QCursor>
#include <QGuiApplication>
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "BCGPGridCtrl.h"
#include "BCGPGridState_p.h"

namespace {

bool IsNumber(VARTYPE vt) { return vt != VT_BSTR && vt != VT_EMPTY && vt != VT_NULL; }

std::u16string_view TextOf(const VARIANT& v) {
  return v.bstrVal ? std::u16string_view(v.bstrVal, SysStringLen(v.bstrVal)) : std::u16string_view();
}

// Texts as a reader orders them: Latin letters without regard to case (the
// case only breaks ties), everything else by character code.
int CompareTexts(std::u16string_view a, std::u16string_view b) {
  const size_t n = std::min(a.size(), b.size());
  int caseOrder = 0;  // the first difference of case alone
  for (size_t i = 0; i < n; ++i) {
    char16_t x = a[i], y = b[i];
    if (x == y) continue;
    const char16_t fx = x >= u'A' && x <= u'Z' ? static_cast<char16_t>(x + 32) : x;
    const char16_t fy = y >= u'A' && y <= u'Z' ? static_cast<char16_t>(y + 32) : y;
    if (fx != fy) return fx < fy ? -1 : 1;
    if (caseOrder == 0) caseOrder = x < y ? -1 : 1;
  }
  if (a.size() != b.size()) return a.size() < b.size() ? -1 : 1;
  return caseOrder;
}

// The sort keys of one column, taken from every row once, so that comparing
// two rows reads two entries of contiguous arrays. They order the rows as
// CompareItems orders their cells: a missing cell first, two numbers by value,
// two texts by CompareTexts, anything else by the labels.
class ColumnKeys {
 public:
  ColumnKeys(const std::vector<CBCGPGridRow*>& rows, int column, bool ascending) : m_ascending(ascending) {
    // Row, cell and text lie apart in memory: each pass reads one of them for
    // every row, the same one of a row further on being fetched meanwhile.
    const std::size_t n = rows.size();
    std::vector<const CBCGPGridItem*> items(n);
    for (std::size_t i = 0; i < n; ++i) {
      if (i + kAhead < n) __builtin_prefetch(rows[i + kAhead]);
      items[i] = rows[i]->GetItem(column);
    }
    m_kind.resize(n);
    m_number.resize(n);
    std::vector<BSTR> texts(n, nullptr);
    bool numbers = false, hasTexts = false, others = false;
    for (std::size_t i = 0; i < n; ++i) {
      if (i + kAhead < n && items[i + kAhead]) __builtin_prefetch(&items[i + kAhead]->GetValue());
      if (!items[i]) {
        m_kind[i] = Kind::None;
        continue;
      }
      const VARIANT& v = items[i]->GetValue();
      if (IsNumber(v.vt)) {
        m_kind[i] = Kind::Number;
        m_number[i] = loom::bcg::VariantToDouble(v);
        numbers = true;
      } else if (v.vt == VT_BSTR) {
        m_kind[i] = Kind::Text;
        texts[i] = v.bstrVal;  // its length is read in the pass that takes the text
        hasTexts = true;
      } else {
        m_kind[i] = Kind::Other;
        others = true;
      }
    }
    // A number beside a text, or a cell of neither, compares by labels.
    if (others || (numbers && hasTexts)) {
      m_labels.resize(n);
      for (std::size_t i = 0; i < n; ++i)
        if (items[i]) m_labels[i] = const_cast<CBCGPGridItem*>(items[i])->GetLabel();
    }
    if (hasTexts) KeepTexts(texts);
  }

  // <0, 0, >0 as row i goes before, with or after row j in this column.
  int Compare(std::size_t i, std::size_t j) const {
    const int c = CompareAscending(i, j);
    return m_ascending ? c : -c;
  }

  bool Ascending() const { return m_ascending; }

  // A number whose order is the ascending order of row i among the rows that
  // have one, when two different ones decide; false for a row without one.
  bool OrderKey(std::size_t i, std::uint64_t& key) const {
    if (m_kind[i] == Kind::Text && !m_prefix.empty()) {
      key = m_prefix[i];
      return true;
    }
    if (m_kind[i] != Kind::Number || !m_labels.empty()) return false;
    double d = m_number[i];
    if (d != d) return false;  // not a number: compared the long way
    if (d == 0) d = 0;         // -0 and 0 are equal
    std::uint64_t bits;
    std::memcpy(&bits, &d, sizeof bits);
    key = (bits >> 63) ? ~bits : bits | (std::uint64_t{1} << 63);
    return true;
  }

 private:
  enum class Kind : unsigned char { None, Number, Text, Other };
  static constexpr std::size_t kAhead = 16;

  int CompareAscending(std::size_t i, std::size_t j) const {
    const Kind a = m_kind[i], b = m_kind[j];
    if (a == Kind::None || b == Kind::None) return a != Kind::None ? 1 : b != Kind::None ? -1 : 0;
    if (a == Kind::Number && b == Kind::Number) {
      const double x = m_number[i], y = m_number[j];
      return x < y ? -1 : x > y ? 1 : 0;
    }
    if (a == Kind::Text && b == Kind::Text) {
      // CompareTexts: the folded texts decide, then the first difference of case.
      if (m_prefix[i] != m_prefix[j]) return m_prefix[i] < m_prefix[j] ? -1 : 1;
      const int c = Text(i, true).compare(Text(j, true));
      if (c != 0) return c < 0 ? -1 : 1;
      const int t = Text(i, false).compare(Text(j, false));
      return t < 0 ? -1 : t > 0 ? 1 : 0;
    }
    const CString& x = m_labels[i];
    const CString& y = m_labels[j];
    return CompareTexts(std::u16string_view(x.GetString(), static_cast<size_t>(x.GetLength())),
                        std::u16string_view(y.GetString(), static_cast<size_t>(y.GetLength())));
  }

  // Every text twice, Latin capitals folded and as it is, one row after the
  // other in one buffer.
  void KeepTexts(const std::vector<BSTR>& texts) {
    m_texts.reserve(texts.size() * 16);
    m_textAt.resize(texts.size() + 1);
    m_prefix.resize(texts.size());
    for (std::size_t i = 0; i < texts.size(); ++i) {
      // The length lies just before the text.
      if (i + kAhead < texts.size() && texts[i + kAhead])
        __builtin_prefetch(reinterpret_cast<const char*>(texts[i + kAhead]) - sizeof(std::uint64_t));
      m_textAt[i] = m_texts.size();
      const std::u16string_view text =
          texts[i] ? std::u16string_view(texts[i], SysStringLen(texts[i])) : std::u16string_view();
      std::uint64_t prefix = 0;
      for (std::size_t k = 0; k < text.size(); ++k) {
        const char16_t c = text[k];
        const char16_t f = c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c + 32) : c;
        m_texts.push_back(f);
        if (k < 4) prefix |= static_cast<std::uint64_t>(f) << (48 - 16 * k);
      }
      m_prefix[i] = prefix;
      m_texts.append(text);
    }
    m_textAt[texts.size()] = m_texts.size();
  }
  std::u16string_view Text(std::size_t i, bool folded) const {
    const std::size_t half = (m_textAt[i + 1] - m_textAt[i]) / 2;
    return std::u16string_view(m_texts).substr(m_textAt[i] + (folded ? 0 : half), half);
  }

  bool m_ascending;
  std::vector<Kind> m_kind;
  std::vector<double> m_number;
  std::vector<CString> m_labels;  // only for a column that compares by labels
  std::u16string m_texts;
  std::vector<std::size_t> m_textAt;
  // The first four folded characters of a text, one to a 16-bit place (the
  // missing ones 0): a difference here is the order of the folded texts.
  std::vector<std::uint64_t> m_prefix;
};

// The wait cursor for the time of a sort.
class WaitCursor {
 public:
  WaitCursor() {
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
      QGuiApplication::setOverrideCursor(Qt::WaitCursor);
      m_set = true;
    }
  }
  ~WaitCursor() {
    if (m_set) QGuiApplication::restoreOverrideCursor();
  }
  WaitCursor(const WaitCursor&) = delete;
  WaitCursor& operator=(const WaitCursor&) = delete;

 private:
  bool m_set = false;
};

}  // namespace

void CBCGPGridCtrl::MarkRowsForRebuild() {
  m_pState->orderDirty = true;
  m_pState->layoutPending = true;
}

void CBCGPGridCtrl::SetSortColumn(int nColumn, BOOL bAscending, BOOL bAdd) {
  WaitCursor wait;
  if (m_pState->edited) {
    m_pState->m_dwEndEditReason = EndEdit_Layout;
    EndEditItem(TRUE);
  }
  ClearSelection(FALSE);
  GetColumnsInfo().SetSortColumn(nColumn, bAscending, bAdd);
  MarkRowsForRebuild();
  if (m_hWnd && !m_pState->m_bNoRedraw) AdjustLayout();
}

void CBCGPGridCtrl::ToggleSortColumn(int nColumn) {
  SetSortColumn(nColumn, GetColumnsInfo().GetColumnState(nColumn) != 1, FALSE);
}

BOOL CBCGPGridCtrl::HasSortColumn() const { return GetColumnsInfo().GetSortColumnCount() > 0 ? TRUE : FALSE; }

void CBCGPGridCtrl::EnableMarkSortedColumn(BOOL bMark, BOOL bRedraw) {
  m_pState->m_bMarkSortedColumn = bMark ? TRUE : FALSE;
  if (bRedraw && m_hWnd) Invalidate(FALSE);
}

void CBCGPGridCtrl::RemoveSortColumn(int nColumn) {
  GetColumnsInfo().RemoveSortColumn(nColumn);
  if (m_hWnd) Invalidate(FALSE);
}

int CBCGPGridCtrl::CompareItems(const CBCGPGridItem* pItem1, const CBCGPGridItem* pItem2) const {
  if (!pItem1 || !pItem2) return pItem1 ? 1 : pItem2 ? -1 : 0;
  const VARIANT& a = pItem1->GetValue();
  const VARIANT& b = pItem2->GetValue();
  if (IsNumber(a.vt) && IsNumber(b.vt)) {
    const double x = loom::bcg::VariantToDouble(a), y = loom::bcg::VariantToDouble(b);
    return x < y ? -1 : x > y ? 1 : 0;
  }
  if (a.vt == VT_BSTR && b.vt == VT_BSTR) return CompareTexts(TextOf(a), TextOf(b));
  // Mixed or formatted values: by the labels.
  const CString x = const_cast<CBCGPGridItem*>(pItem1)->GetLabel();
  const CString y = const_cast<CBCGPGridItem*>(pItem2)->GetLabel();
  return CompareTexts(std::u16string_view(x.GetString(), static_cast<size_t>(x.GetLength())),
                      std::u16string_view(y.GetString(), static_cast<size_t>(y.GetLength())));
}

int CBCGPGridCtrl::CompareRows(const CBCGPGridRow* pRow1, const CBCGPGridRow* pRow2) const {
  for (const auto& [column, ascending] : GetColumnsInfo().GetSortColumns()) {
    const int c = CompareItems(pRow1->GetItem(column), pRow2->GetItem(column));
    if (c != 0) return ascending ? c : -c;
  }
  return pRow1->GetRowId() < pRow2->GetRowId() ? -1 : pRow1->GetRowId() > pRow2->GetRowId() ? 1 : 0;
}

void CBCGPGridCtrl::SortRowsByKeys() {
  std::vector<CBCGPGridRow*>& rows = m_pState->rows;
  std::vector<ColumnKeys> keys;
  for (const auto& [column, ascending] : GetColumnsInfo().GetSortColumns())
    keys.emplace_back(rows, column, ascending != FALSE);
  std::vector<int> ids(rows.size());
  // The first column's order key goes with each row's index, so that most
  // comparisons read only the two entries being merged.
  struct Entry {
    std::uint64_t key;
    std::uint32_t row;
    bool keyed;
  };
  std::vector<Entry> order(rows.size());
  for (std::size_t i = 0; i < rows.size(); ++i) {
    ids[i] = rows[i]->GetRowId();
    order[i].row = static_cast<std::uint32_t>(i);
    order[i].keyed = keys.front().OrderKey(i, order[i].key);
  }
  const bool ascending = keys.front().Ascending();
  std::stable_sort(order.begin(), order.end(), [&](const Entry& a, const Entry& b) {
    if (a.keyed && b.keyed && a.key != b.key) return ascending ? a.key < b.key : a.key > b.key;
    for (const ColumnKeys& k : keys) {
      const int c = k.Compare(a.row, b.row);
      if (c != 0) return c < 0;
    }
    return ids[a.row] < ids[b.row];
  });
  std::vector<CBCGPGridRow*> sorted(rows.size());
  for (std::size_t i = 0; i < order.size(); ++i) sorted[i] = rows[order[i].row];
  rows.swap(sorted);
}

void CBCGPGridCtrl::SortRows() {
  auto& st = *m_pState;
  st.orderDirty = false;
  if (GetColumnsInfo().GetSortColumnCount() == 0 || !HasSortColumn()) return;
  if (!st.merged.empty()) UnMergeAll();  // blocks do not survive a new order
  // The current cell and single-row blocks go with their rows; other blocks are dropped.
  auto rowAt = [&](int index) { return GetRow(index); };
  CBCGPGridRow* current = rowAt(st.current.m_nRow);
  CBCGPGridRow* anchor = rowAt(st.anchor.m_nRow);
  std::vector<std::pair<CBCGPGridRow*, CBCGPGridRange>> single;
  bool blocks = false;
  for (const CBCGPGridRange& r : st.selection) {
    if (r.m_nTop == r.m_nBottom && rowAt(r.m_nTop))
      single.emplace_back(rowAt(r.m_nTop), r);
    else
      blocks = true;
  }
  if (SortsByKeys()) {
    SortRowsByKeys();
  } else {
    std::stable_sort(st.rows.begin(), st.rows.end(),
                     [this](const CBCGPGridRow* a, const CBCGPGridRow* b) { return CompareRows(a, b) < 0; });
  }
  for (size_t i = 0; i < st.rows.size(); ++i) st.rows[i]->m_nIndex = static_cast<int>(i);
  if (current) st.current.m_nRow = current->m_nIndex;
  if (anchor) st.anchor.m_nRow = anchor->m_nIndex;
  st.selection.clear();
  if (!blocks) {
    for (auto& [row, r] : single) {
      r.m_nTop = r.m_nBottom = row->m_nIndex;
      st.selection.push_back(r);
    }
  }
}
