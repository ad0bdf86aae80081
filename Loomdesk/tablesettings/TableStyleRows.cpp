/*
 * Turns the columns of a table attribute into rows of text cells for editing, and writes edited
 * rows back. BuildStyleRows makes the rows and the option lists behind the choice cells. Edited
 * rows are matched to columns by strColID and not by row number, because filtering renumbers them.
 * ApplyStyleRows builds fresh rows from the attribute, lays the edited texts over them, and then
 * updates the columns and their order.
 */
#include "TableStyleRows.h"

#include <algorithm>
#include <array>
#include <memory>

namespace tablestyle {
namespace {

using Options = std::shared_ptr<std::vector<CString>>;

Options MakeOptions(std::initializer_list<const char16_t*> texts) {
  auto options = std::make_shared<std::vector<CString>>();
  for (const char16_t* text : texts) options->push_back(CString(text));
  return options;
}

CString Number(int value) {
  CString text;
  text.Format(u"%d", value);
  return text;
}

CString OptionAt(const Options& options, int index) {
  return index >= 0 && index < static_cast<int>(options->size()) ? (*options)[static_cast<std::size_t>(index)]
                                                                 : CString();
}

// In BuildStyleRows, cell kind 2 goes with an option list and kind 1 with a number used as a flag.
void PutCell(GridRowMap& row, const char16_t* field, const CString& text, BYTE valueType, BYTE cellKind,
             const Options& options = nullptr) {
  GridRowCell cell;
  cell.m_strText = text;
  cell.m_byValueType = valueType;
  cell.m_byCellKind = cellKind;
  cell.SetOptions(options);
  row[CString(field)] = std::move(cell);
}

// The cells the user edits, copied from an edited row onto a fresh one.
constexpr std::array<const char16_t*, 13> kEditedCells = {
    u"strColShowName", u"iColWidth",          u"iLock",       u"isShow",   u"strColFormat",
    u"isEdit",         u"enColSumType",       u"enSerchType", u"iColFont", u"IsFontWeight",
    u"isEnableFilter", u"strColDestribution", u"batchEdit"};

const GridRowCell* Cell(const GridRowMap& row, const char16_t* field) {
  const auto it = row.find(CString(field));
  return it == row.end() ? nullptr : &it->second;
}

// ApplyStyleRows dereferences the result of Cell without a test, which is valid only for rows that
// passed this check.
bool HasEditedCells(const GridRowMap& row) {
  return std::all_of(kEditedCells.begin(), kEditedCells.end(), [&](const char16_t* f) { return Cell(row, f); });
}

// Digits at the start count and the rest is dropped: "12px" gives 12, and text without a leading
// number gives 0.
int LeadingInt(const CString& text) { return _wtoi(text.GetString()); }

GridRowMap* FindRowById(GridTableMap& rows, const CString& id) {
  for (auto& [number, row] : rows) {
    const GridRowCell* cell = Cell(row, u"strColID");
    if (cell && cell->m_strText == id) return &row;
  }
  return nullptr;
}

// Only the text is taken over. The target keeps its own option list, which ApplyStyleRows needs to
// turn a chosen text back into its number.
void CopyEdits(GridRowMap& into, const GridRowMap& from) {
  for (const char16_t* field : kEditedCells)
    if (const GridRowCell* cell = Cell(from, field)) into[CString(field)].m_strText = cell->m_strText;
}

}  // namespace

int FindOptionIndex(const CString& text, const std::vector<CString>* options) {
  if (!options) return 0;
  const auto found = std::find(options->begin(), options->end(), text);
  return found == options->end() ? 0 : static_cast<int>(found - options->begin());
}

void BuildStyleRows(tag_GridCtrl_TableAtrri& attr, GridTableMap& rows) {
  rows.clear();
  // For lock, summary and search the position in the list is the stored value, for example iLock 1
  // for the second text, so reordering these lists changes what stored numbers mean. Format and
  // font store the text or number itself.
  const Options lock = MakeOptions({u"不锁定", u"锁定在左侧", u"锁定在右侧"});
  const Options format = MakeOptions({u"", u"yyy-MM-dd", u"HH-mm-ss", u"N0", u"N1", u"N2", u"N3", u"N4", u"#", u"#.0"});
  const Options summary = MakeOptions({u"无", u"求和", u"计数", u"求平均值"});
  const Options search = MakeOptions({u"包含", u"相等"});
  const Options font = MakeOptions({u"9", u"10", u"11", u"12", u"13", u"14", u"15"});
  std::int64_t number = 0;
  for (const auto& [index, id] : attr.mapColIndex) {
    const auto it = attr.mapColumns.find(id);
    // An index without a column is skipped before a number is used up, so the row numbers stay
    // consecutive.
    if (it == attr.mapColumns.end()) continue;
    tag_GridCtrl_FieldData& col = it->second;
    // With three lock texts, a stored 5 becomes 0 here; OptionAt would otherwise return an empty
    // text for the cell.
    if (col.iLock >= lock->size()) col.iLock = 0;
    if (col.enColSumType >= summary->size()) col.enColSumType = 0;
    if (col.enSerchType >= search->size()) col.enSerchType = 0;
    GridRowMap row;
    PutCell(row, u"strColID", col.strColID, 0, 0);
    PutCell(row, u"strColShowName", col.strColShowName, 0, 0);
    PutCell(row, u"iColWidth", Number(col.iColWidth), 1, 0);
    PutCell(row, u"isShow", Number(col.isShow), 1, 1);
    PutCell(row, u"isEdit", Number(col.isEdit), 1, 1);
    PutCell(row, u"iLock", OptionAt(lock, col.iLock), 0, 2, lock);
    PutCell(row, u"strColFormat", col.strColFormat, 0, 2, format);
    PutCell(row, u"enColSumType", OptionAt(summary, col.enColSumType), 0, 2, summary);
    PutCell(row, u"enSerchType", OptionAt(search, col.enSerchType), 0, 2, search);
    PutCell(row, u"iColFont", Number(col.iColFont), 0, 2, font);
    PutCell(row, u"IsFontWeight", Number(col.IsFontWeight), 1, 1);
    PutCell(row, u"isEnableFilter", Number(col.isEnableFilter), 1, 1);
    PutCell(row, u"strColDestribution", col.strColDestribution, 0, 0);
    PutCell(row, u"strTableID", col.strTableID, 0, 0);
    PutCell(row, u"batchEdit", Number(col.batchEdit), 1, 1);
    PutCell(row, u"isPower", Number(col.isPower), 1, 1);
    rows[number++] = std::move(row);
  }
}

void CarryRowEdits(GridTableMap& into, const GridTableMap& edited) {
  for (const auto& [number, row] : edited) {
    const GridRowCell* id = Cell(row, u"strColID");
    if (!id) continue;
    if (GridRowMap* target = FindRowById(into, id->m_strText)) CopyEdits(*target, row);
  }
}

GridTableMap FilterRowsByShown(const GridTableMap& rows, bool shown, bool hidden) {
  // With equal flags the rows keep their numbers; only a real filter renumbers them.
  if (shown == hidden) return rows;
  const CString wanted = shown ? CString(u"1") : CString(u"0");
  GridTableMap kept;
  std::int64_t number = 0;
  for (const auto& [n, row] : rows) {
    const GridRowCell* cell = Cell(row, u"isShow");
    // The texts are compared, so a row whose isShow is neither "0" nor "1" appears in neither
    // selection.
    if (cell && cell->m_strText == wanted) kept[number++] = row;
  }
  return kept;
}

void SetRowsFont(GridTableMap& rows, int size) {
  for (auto& [number, row] : rows) row[CString(u"iColFont")].m_strText = Number(size);
}

// The checks that return false all come before the loop that writes edited values into the
// columns. On FALSE, changedCaptions may already hold captions from earlier rows, so it is
// meaningful only after TRUE.
bool ApplyStyleRows(tag_GridCtrl_TableAtrri& attr, const GridTableMap& edited,
                    std::map<CString, CString>& changedCaptions) {
  // Lock groups of the columns visible before this apply, by their index.
  std::array<std::map<int, CString>, 3> groups;  // left, middle, right
  // Lock 1 goes to the left group, 0 to the middle and other values to the right. Each group is
  // keyed by the old iColIndex, so iterating it gives the old order.
  auto groupOf = [](int lock) -> std::size_t { return lock == 1 ? 0 : lock == 0 ? 1 : 2; };
  for (const auto& [id, col] : attr.mapColumns)
    if (col.isShow != 0) groups[groupOf(col.iLock)][col.iColIndex] = id;
  // Keys from here on lie above the indexes 1 to the column count, so a column added to a group
  // sorts last in it. With 4 columns the first such key is 5.
  int counter = static_cast<int>(attr.mapColumns.size()) + 1;

  GridTableMap fresh;
  BuildStyleRows(attr, fresh);
  changedCaptions.clear();
  for (const auto& [n, row] : fresh)
    if (!HasEditedCells(row)) return false;
  for (const auto& [n, row] : edited) {
    const GridRowCell* id = Cell(row, u"strColID");
    if (!id) continue;
    GridRowMap* target = FindRowById(fresh, id->m_strText);
    if (!target) continue;
    if (!HasEditedCells(row)) return false;
    const CString& caption = Cell(row, u"strColShowName")->m_strText;
    // The comparison must come before CopyEdits, which overwrites the old caption in the target.
    if (caption != Cell(*target, u"strColShowName")->m_strText) changedCaptions[id->m_strText] = caption;
    CopyEdits(*target, row);
    // The permission is read from the fresh row, not the edited one: a column whose isPower is "0"
    // is hidden whatever isShow the edit asked for.
    if (Cell(*target, u"isPower")->m_strText == u"0") (*target)[CString(u"isShow")].m_strText = u"0";
  }

  for (const auto& [number, row] : fresh) {
    // Row 0 belongs to index 1, so this relies on mapColIndex running from 1 without gaps.
    const auto indexed = attr.mapColIndex.find(static_cast<int>(number) + 1);
    if (indexed == attr.mapColIndex.end()) continue;
    const auto it = attr.mapColumns.find(indexed->second);
    if (it == attr.mapColumns.end()) continue;
    tag_GridCtrl_FieldData& col = it->second;
    // Saved before iLock is overwritten below, since the old side tells which group the column has
    // to leave.
    const int oldLock = col.iLock;
    auto text = [&](const char16_t* f) { return Cell(row, f)->m_strText; };
    auto choice = [&](const char16_t* f) {
      return FindOptionIndex(Cell(row, f)->m_strText, Cell(row, f)->Options().get());
    };
    auto flag = [&](const char16_t* f) -> BYTE { return LeadingInt(text(f)) != 0 ? 1 : 0; };
    col.strColShowName = text(u"strColShowName");
    col.strColDestribution = text(u"strColDestribution");
    col.strColFormat = text(u"strColFormat");
    col.iColWidth = static_cast<SHORT>(LeadingInt(text(u"iColWidth")));
    col.iColFont = static_cast<BYTE>(LeadingInt(text(u"iColFont")));
    col.isEdit = flag(u"isEdit");
    col.IsFontWeight = flag(u"IsFontWeight");
    col.isEnableFilter = flag(u"isEnableFilter");
    col.batchEdit = flag(u"batchEdit");
    col.isPower = flag(u"isPower");
    col.iLock = static_cast<BYTE>(choice(u"iLock"));
    col.enColSumType = static_cast<BYTE>(choice(u"enColSumType"));
    col.enSerchType = static_cast<BYTE>(choice(u"enSerchType"));
    const BYTE shown = flag(u"isShow");
    const int newLock = col.iLock;
    // col.isShow still holds the old state here and is set only after the groups are adjusted. A
    // column that stays visible on the same side keeps its key and so its relative place.
    if (col.isShow == 0 && shown) {
      groups[groupOf(newLock)][counter++] = col.strColID;
    } else if (col.isShow != 0 && !shown) {
      for (auto& group : groups) group.erase(col.iColIndex);
    } else if (col.isShow != 0 && shown && newLock != oldLock) {
      groups[groupOf(oldLock)].erase(col.iColIndex);
      groups[groupOf(newLock)][counter++] = col.strColID;
    }
    col.isShow = shown;
  }

  // Take A, B, C visible at 1, 2, 3 with B locked left, and D hidden at 4. Locking A to the right
  // moves it from key 1 in the middle to key 5 on the right, so the new order is B 1, C 2, A 3, D
  // 4.
  int next = 1;
  for (const auto& group : groups)
    for (const auto& [key, id] : group) attr.mapColumns[id].iColIndex = static_cast<SHORT>(next++);
  for (auto& [id, col] : attr.mapColumns)  // the map is in id order
    if (col.isShow == 0) col.iColIndex = static_cast<SHORT>(next++);
  // Rebuilt from the columns once all have their new index, so that both directions agree.
  attr.mapColIndex.clear();
  for (const auto& [id, col] : attr.mapColumns) attr.mapColIndex[col.iColIndex] = id;
  return true;
}

}  // namespace tablestyle

CString GetFileTitleFromPath(const CString& path) {
  // The folder is cut off first, so a dot in a folder name does not count: "D:\v1.2\report" gives
  // "report". Only the last extension goes: "a.tar.gz" gives "a.tar". Without a backslash,
  // ReverseFind returns -1 and Mid starts at 0.
  CString title = path.Mid(path.ReverseFind(u'\\') + 1);
  const int dot = title.ReverseFind(u'.');
  return dot >= 0 ? title.Left(dot) : title;
}
