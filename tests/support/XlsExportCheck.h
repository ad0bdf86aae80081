// A grid panel's "导出Excel" into a file of the test, read back with xlrd, and the cells of every
// column kind held against the grid's rows: numbers as number cells with the grid's decimals,
// badges as their words, texts as text, captions trimmed.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "DlgBCGGrid.h"
#include "DlgBCGGridValues.h"
#include "ModalResponder.h"

namespace xlsexport {

// One cell as xlrd reads it: its type (1 text, 2 number, 6 blank), value and number format.
struct Cell {
  int type = 0;
  std::string value;
  std::string format;
};
using Sheet = std::vector<std::vector<Cell>>;

inline Sheet ReadWithXlrd(const std::filesystem::path& file) {
  const std::filesystem::path script = file.string() + ".py", out = file.string() + ".txt";
  std::ofstream(script) << "import sys, xlrd\n"
                           "b = xlrd.open_workbook(sys.argv[1], formatting_info=True)\n"
                           "s = b.sheet_by_name('Sheet1')\n"
                           "o = open(sys.argv[2], 'w', encoding='utf-8')\n"
                           "for r in range(s.nrows):\n"
                           "    for c in range(s.ncols):\n"
                           "        x = s.cell(r, c)\n"
                           "        f = b.format_map[b.xf_list[x.xf_index].format_key].format_str\n"
                           "        v = repr(x.value) if x.ctype == 2 else x.value\n"
                           "        o.write('%d\\t%s\\t%s\\t' % (x.ctype, v, f))\n"
                           "    o.write('\\n')\n";
  const std::string command =
      "/usr/bin/python3 '" + script.string() + "' '" + file.string() + "' '" + out.string() + "'";
  Sheet sheet;
  if (std::system(command.c_str()) != 0) return sheet;
  std::ifstream in(out);
  for (std::string line; std::getline(in, line);) {
    std::vector<Cell>& row = sheet.emplace_back();
    std::istringstream fields(line);
    for (std::string type, value, format;
         std::getline(fields, type, '\t') && std::getline(fields, value, '\t') && std::getline(fields, format, '\t');)
      row.push_back({std::stoi(type), value, format});
  }
  return sheet;
}

// Exports the panel as the user does (the file dialog answered with `file`, the open question with
// 否) and reads the file back.
inline Sheet Export(CDlgBCGGrid& panel, loom::ui::testing::ModalResponder& responder,
                    const std::filesystem::path& file) {
  responder.AnswerFileDialog({CString(file.string())});
  responder.AnswerMessageBoxContaining(u"是否打开文件", IDNO);
  EXPECT_TRUE(panel.ExportToExcel());
  EXPECT_TRUE(std::filesystem::exists(file));
  return ReadWithXlrd(file);
}

// The column kinds met, by caption: "number" (with the decimals), "badge" or "text".
using Kinds = std::map<std::string, std::string>;

// Holds every cell of the sheet against the row data of the panel's visible columns; the kinds met.
inline Kinds CheckAgainstGrid(CDlgBCGGrid& panel, const Sheet& sheet) {
  using namespace loom::gridpanel;
  Kinds kinds;
  std::vector<int> columns;
  panel.GetVisibleColumns(columns);
  // Every row of the grid: the tests export them all (ticked, where the grid has check boxes).
  std::vector<const GridRowMap*> rows;
  for (int i = 0; i < panel.GetGrid()->GetRowCount(FALSE); ++i)
    rows.push_back(reinterpret_cast<const GridRowMap*>(panel.GetGrid()->GetRow(i)->GetData()));
  EXPECT_EQ(sheet.size(), rows.size() + 1);
  if (sheet.size() != rows.size() + 1) return kinds;
  for (size_t c = 0; c < columns.size(); ++c) {
    CString caption = panel.GetGrid()->GetColumnName(columns[c]);
    caption.Trim();
    const Cell& head = sheet[0][c];
    EXPECT_EQ(head.type, 1);
    EXPECT_EQ(head.value, caption.ToUtf8()) << "captions are trimmed";
    const auto field = panel.m_mapColumnField.find(columns[c]);
    for (size_t r = 0; r < rows.size(); ++r) {
      SCOPED_TRACE(caption.ToUtf8() + " row " + std::to_string(r));
      const Cell& got = sheet[r + 1][c];
      const GridRowMap* cells = rows[r];
      const auto cell =
          cells && field != panel.m_mapColumnField.end() ? cells->find(field->second) : GridRowMap::const_iterator();
      if (!cells || field == panel.m_mapColumnField.end() || cell == cells->end()) {
        EXPECT_EQ(got.type, 6);
        continue;
      }
      const GridRowCell& data = cell->second;
      const bool plain = !HasKindItem(data.m_byCellKind);
      if (plain && (data.m_byValueType == kValueInteger || data.m_byValueType == kValueTwoDecimals ||
                    data.m_byValueType == kValueThreeDecimals || data.m_byValueType == kValueFourDecimals)) {
        const int decimals = data.m_byValueType == kValueInteger ? 0 : data.m_byValueType;
        const std::string format = decimals ? "0." + std::string(static_cast<size_t>(decimals), '0') : "0";
        EXPECT_EQ(got.type, 2) << got.value;
        EXPECT_EQ(got.format, format);
        if (got.type == 2) {
          EXPECT_NEAR(std::stod(got.value), _wtof(data.m_strText), 1e-9);
        }
        kinds[caption.ToUtf8()] = "number " + format;
      } else if (data.m_byCellKind == kCellKindBall) {
        std::string words;
        if (data.Options())
          for (const CString& word : *data.Options())
            if (!word.IsEmpty()) words += (words.empty() ? "" : " ") + word.ToUtf8();
        EXPECT_EQ(got.value, words);
        EXPECT_EQ(got.type, words.empty() ? 6 : 1);
        kinds[caption.ToUtf8()] = "badge";
      } else if (plain) {
        EXPECT_EQ(got.type, data.m_strText.IsEmpty() ? 6 : 1);
        EXPECT_EQ(got.value, data.m_strText.ToUtf8());
        if (!kinds.count(caption.ToUtf8())) kinds[caption.ToUtf8()] = "text";
      }
    }
  }
  return kinds;
}

}  // namespace xlsexport
