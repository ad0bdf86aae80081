// Sorting the rows by one or more columns.
#include <QCursor>
#include <QGuiApplication>
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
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
  // With ids, the rows' ids are taken in the same pass.
  ColumnKeys(const std::vector<CBCGPGridRow*>& rows, int column, bool ascending, int* ids = nullptr)
      : m_ascending(ascending),
        m_kind(std::make_unique_for_overwrite<Kind[]>(rows.size())),
        m_value(std::make_unique_for_overwrite<Value[]>(rows.size())) {
    // Row, cell and text lie apart in memory: while one row is read, the row
    // further on and the cell of a nearer one are fetched; the texts are read
    // in a pass of their own.
    const std::size_t n = rows.size();
    bool numbers = false, texts = false, others = false;
    CBCGPGridWaitingValue waiting;
    for (std::size_t i = 0; i < n; ++i) {
      if (i + 2 * kAhead < n) __builtin_prefetch(rows[i + 2 * kAhead]);
      if (i + kAhead < n)
        if (const CBCGPGridItem* ahead = rows[i + kAhead]->GetMadeItem(column)) __builtin_prefetch(&ahead->GetValue());
      if (ids) ids[i] = rows[i]->GetRowId();
      // A waiting cell is read without being made.
      const bool told = rows[i]->ReadWaitingValue(column, waiting);
      const CBCGPGridItem* item = told ? nullptr : rows[i]->GetItem(column);
      if (!told && !item) {
        m_kind[i] = Kind::None;
        continue;
      }
      const VARIANT& v = told ? static_cast<const VARIANT&>(waiting.value) : item->GetValue();
      if (told && waiting.text) {
        m_kind[i] = Kind::Text;
        m_value[i].text = {waiting.text->GetString(), static_cast<std::uint32_t>(waiting.text->GetLength())};
        texts = true;
      } else if (IsNumber(v.vt)) {
        m_kind[i] = Kind::Number;
        m_value[i].number = loom::bcg::VariantToDouble(v);
        numbers = true;
      } else if (v.vt == VT_BSTR) {
        m_kind[i] = Kind::Text;
        // Its length is read in the pass that takes the text.
        m_value[i].text = {v.bstrVal, kLengthOfBstr};
        texts = true;
      } else {
        m_kind[i] = Kind::Other;
        others = true;
      }
    }
    // A number beside a text, or a cell of neither, compares by labels.
    if (others || (numbers && texts)) {
      m_labels.resize(n);
      for (std::size_t i = 0; i < n; ++i)
        if (m_kind[i] != Kind::None) rows[i]->GetCellLabel(column, m_labels[i]);
    }
    if (texts) KeepTexts(n);
  }

  // <0, 0, >0 as row i goes before, with or after row j in this column.
  int Compare(std::size_t i, std::size_t j) const {
    const int c = CompareAscending(i, j);
    return m_ascending ? c : -c;
  }

  bool Ascending() const { return m_ascending; }

  // Two numbers whose order (the first, then the second) is the ascending
  // order of row i among the rows that have them, when different ones decide;
  // false for a row without them.
  bool OrderKey(std::size_t i, std::uint64_t& key, std::uint64_t& next) const {
    next = 0;
    if (m_kind[i] == Kind::Text) {
      key = m_value[i].key.prefix;
      next = m_value[i].key.rest;
      return true;
    }
    if (m_kind[i] != Kind::Number || !m_labels.empty()) return false;
    double d = m_value[i].number;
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

  // A text's place in m_texts: the folded text, then the text as it is, each
  // `length` long. The prefix holds the first four folded characters, one to a
  // 16-bit place (the missing ones 0): a difference there is the order of the
  // folded texts; `rest` the next four. `upper` has a bit for each of the first
  // 64 characters that is a capital, the first character's the highest.
  struct TextKey {
    std::uint64_t prefix;
    std::uint64_t rest;
    std::uint64_t upper;
    std::uint32_t at;
    std::uint32_t length;
  };
  static constexpr std::uint32_t kKeyChars = 8;
  // A text before its key: the characters and their number, or a BSTR whose length is read later.
  struct TextRef {
    const char16_t* chars;
    std::uint32_t length;
  };
  static constexpr std::uint32_t kLengthOfBstr = 0xFFFFFFFFu;
  // A row's value: a number, a text of the cell while the texts are taken, then its key.
  union Value {
    double number;
    TextRef text;
    TextKey key;
  };

  int CompareAscending(std::size_t i, std::size_t j) const {
    const Kind a = m_kind[i], b = m_kind[j];
    if (a == Kind::None || b == Kind::None) return a != Kind::None ? 1 : b != Kind::None ? -1 : 0;
    if (a == Kind::Number && b == Kind::Number) {
      const double x = m_value[i].number, y = m_value[j].number;
      return x < y ? -1 : x > y ? 1 : 0;
    }
    if (a == Kind::Text && b == Kind::Text) {
      // CompareTexts: the folded texts decide, then the first difference of case.
      const TextKey& x = m_value[i].key;
      const TextKey& y = m_value[j].key;
      if (x.prefix != y.prefix) return x.prefix < y.prefix ? -1 : 1;
      if (x.rest != y.rest) return x.rest < y.rest ? -1 : 1;
      if (x.length <= kKeyChars && y.length <= kKeyChars) {
        // The keys hold both texts whole: the shorter first, then the first
        // difference of case, where the capital goes first.
        if (x.length != y.length) return x.length < y.length ? -1 : 1;
        return x.upper == y.upper ? 0 : x.upper > y.upper ? -1 : 1;
      }
      const int c = Text(x, true).compare(Text(y, true));
      if (c != 0) return c < 0 ? -1 : 1;
      const int t = Text(x, false).compare(Text(y, false));
      return t < 0 ? -1 : t > 0 ? 1 : 0;
    }
    const CString& x = m_labels[i];
    const CString& y = m_labels[j];
    return CompareTexts(std::u16string_view(x.GetString(), static_cast<size_t>(x.GetLength())),
                        std::u16string_view(y.GetString(), static_cast<size_t>(y.GetLength())));
  }

  // Every text twice, folded and as it is, one row after the other in one buffer.
  void KeepTexts(std::size_t n) {
    m_texts.reserve(n * 16);
    for (std::size_t i = 0; i < n; ++i) {
      if (m_kind[i] != Kind::Text) continue;
      // A BSTR's length lies just before the text.
      if (i + kAhead < n && m_kind[i + kAhead] == Kind::Text && m_value[i + kAhead].text.chars)
        __builtin_prefetch(reinterpret_cast<const char*>(m_value[i + kAhead].text.chars) - sizeof(std::uint64_t));
      const TextRef ref = m_value[i].text;
      std::u16string_view text;
      if (ref.length != kLengthOfBstr)
        text = std::u16string_view(ref.chars, ref.length);
      else if (ref.chars)
        text = std::u16string_view(ref.chars, SysStringLen(const_cast<BSTR>(ref.chars)));
      TextKey key{0, 0, 0, static_cast<std::uint32_t>(m_texts.size()), static_cast<std::uint32_t>(text.size())};
      for (std::size_t k = 0; k < text.size(); ++k) {
        const char16_t c = text[k];
        const bool capital = c >= u'A' && c <= u'Z';
        const char16_t f = capital ? static_cast<char16_t>(c + 32) : c;
        m_texts.push_back(f);
        if (k < 4)
          key.prefix |= static_cast<std::uint64_t>(f) << (48 - 16 * k);
        else if (k < kKeyChars)
          key.rest |= static_cast<std::uint64_t>(f) << (48 - 16 * (k - 4));
        if (capital && k < 64) key.upper |= std::uint64_t{1} << (63 - k);
      }
      m_texts.append(text);
      m_value[i].key = key;
    }
  }
  std::u16string_view Text(const TextKey& key, bool folded) const {
    return std::u16string_view(m_texts).substr(key.at + (folded ? 0 : key.length), key.length);
  }

  bool m_ascending;
  std::unique_ptr<Kind[]> m_kind;
  std::unique_ptr<Value[]> m_value;
  std::vector<CString> m_labels;  // only for a column that compares by labels
  std::u16string m_texts;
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
  auto ids = std::make_unique_for_overwrite<int[]>(rows.size());
  std::vector<ColumnKeys> keys;
  for (const auto& [column, ascending] : GetColumnsInfo().GetSortColumns())
    keys.emplace_back(rows, column, ascending != FALSE, keys.empty() ? ids.get() : nullptr);
  // The first column's order key goes with each row's index, so that most
  // comparisons read only the two entries being merged.
  struct Entry {
    std::uint64_t key;
    std::uint64_t next;
    std::uint32_t row;
    bool keyed;
  };
  std::vector<Entry> order(rows.size());
  for (std::size_t i = 0; i < rows.size(); ++i) {
    order[i].row = static_cast<std::uint32_t>(i);
    order[i].keyed = keys.front().OrderKey(i, order[i].key, order[i].next);
  }
  const bool ascending = keys.front().Ascending();
  std::stable_sort(order.begin(), order.end(), [&](const Entry& a, const Entry& b) {
    if (a.keyed && b.keyed) {
      if (a.key != b.key) return ascending ? a.key < b.key : a.key > b.key;
      if (a.next != b.next) return ascending ? a.next < b.next : a.next > b.next;
    }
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
  if (st.subRows > 0) KeepSubRowsWithParents();  // sorted among their siblings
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
