// The colour import's header matching and field setting: exact display names, the right-hand of two
// equal headers, the first field in field-name order for two fields of one display name, the fields
// an import may set and the unit price's leading number; and the hold of Pause.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "DBColorInfo.h"
#include "DBGridFieldSet.h"
#include "ImportRun.h"
#include "WaitUntil.h"

namespace {

// Settings shared by the tests below: seven entries for six fields. Two fields share the display
// name 备注, one field is set twice, and "Count" is in Latin letters so that a difference in case
// can be tested.
ImportColumnMap Columns() {
  CDBGridFieldSetList settings;
  settings.AddCopy(CDBGridFieldSet(u"cColorName", u"色号", 1, 1));
  settings.AddCopy(CDBGridFieldSet(u"cColorInfo", u"颜色", 1, 2));
  settings.AddCopy(CDBGridFieldSet(u"cLocation", u"位置", 1, 3));
  settings.AddCopy(CDBGridFieldSet(u"cShazhi", u"Count", 1, 4));
  settings.AddCopy(CDBGridFieldSet(u"cUserDefine2", u"备注", 1, 5));
  settings.AddCopy(CDBGridFieldSet(u"cChengfen", u"备注", 1, 6));
  settings.AddCopy(CDBGridFieldSet(u"cColorInfo", u"颜色名", 1, 7));  // a later setting of a field wins
  return BuildImportColumnMap(settings);
}

TEST(ImportColumns, TheMapKeepsTheLastSettingOfAField) {
  const ImportColumnMap columns = Columns();
  // Seven settings give six entries, because the second one for cColorInfo replaces the first.
  EXPECT_EQ(columns.size(), 6u);
  EXPECT_EQ(columns.at(u"cColorInfo"), CString(u"颜色名"));
  EXPECT_EQ(FindFieldByShowName(columns, u"备注"), CString(u"cChengfen"));  // "cChengfen" < "cUserDefine2"
  // The replaced display name is gone from the map, and a name without a field gives an empty
  // string.
  EXPECT_EQ(FindFieldByShowName(columns, u"颜色"), CString());
}

TEST(ImportColumns, HeaderCellsMatchDisplayNamesExactly) {
  // Column numbers count from 1, so the first header cell is column 1. The flag empty means no
  // cell held text, and hasColour means a cell matched the display name of cColorName; a header
  // can have text and still match nothing.
  struct Case {
    const char* what;
    std::vector<std::u16string> header;
    std::map<CString, std::size_t> columns;
    bool empty;
    bool hasColour;
  };
  const std::vector<Case> cases = {
      {"all matched",
       {u"色号", u"颜色名", u"Count"},
       {{u"cColorName", 1}, {u"cColorInfo", 2}, {u"cShazhi", 3}},
       false,
       true},
      {"a leading blank", {u" 色号", u"颜色名"}, {{u"cColorInfo", 2}}, false, false},
      {"a trailing blank", {u"色号 "}, {}, false, false},
      {"another letter case", {u"色号", u"count", u"COUNT"}, {{u"cColorName", 1}}, false, true},
      {"two equal headers: the right-hand one",
       {u"色号", u"颜色名", u"颜色名"},
       {{u"cColorName", 1}, {u"cColorInfo", 3}},
       false,
       true},
      {"empty cells before the first text", {u"", u"", u"色号"}, {{u"cColorName", 3}}, false, true},
      {"no text at all", {u"", u""}, {}, true, false},
      {"no cells", {}, {}, true, false},
      {"a field the import does not set still maps",
       {u"色号", u"位置"},
       {{u"cColorName", 1}, {u"cLocation", 2}},
       false,
       true},
  };
  const ImportColumnMap columns = Columns();
  for (const Case& c : cases) {
    const ImportHeader header = MatchImportHeader(c.header, columns);
    EXPECT_EQ(header.columns, c.columns) << c.what;
    EXPECT_EQ(header.empty, c.empty) << c.what;
    EXPECT_EQ(header.hasColour, c.hasColour) << c.what;
  }
}

TEST(ImportColumns, OnlyThe299FirstHeaderColumnsAreRead) {
  std::vector<std::u16string> header(300);
  // Index 298 is column 299, the last one read; index 299 is column 300 and is passed over. The
  // colour number sits there, so hasColour stays false.
  header[298] = u"颜色名";
  header[299] = u"色号";
  const ImportHeader matched = MatchImportHeader(header, Columns());
  EXPECT_EQ(matched.columns, (std::map<CString, std::size_t>{{u"cColorInfo", 299}}));
  EXPECT_FALSE(matched.hasColour);
}

TEST(ImportColumns, FieldsAnImportSets) {
  CDBColorInfoData record;
  record.cucode = u"OWN";
  record.cLocation = u"A-1";
  // The blanks around the value are kept; nothing is trimmed on the way into the record.
  SetImportField(record, u"cColorName", u" C9 ");
  SetImportField(record, u"cUserDefine10", u"十");
  SetImportField(record, u"cLocation", u"B-2");  // not an import field
  SetImportField(record, u"cucode", u"OTHER");   // never from a cell
  SetImportField(record, u"ID", u"77");
  EXPECT_EQ(record.cColorName, CString(u" C9 "));
  EXPECT_EQ(record.cUserDefine10, CString(u"十"));
  EXPECT_EQ(record.cLocation, CString(u"A-1"));
  EXPECT_EQ(record.cucode, CString(u"OWN"));
  // The record still has the ID it was created with, so a cell cannot point the import at another
  // record.
  EXPECT_EQ(record.ID, -1);

  struct Price {
    const char16_t* text;
    double value;
  };
  // The number at the start of the text counts and the rest is ignored: "12.5元" gives 12.5, while
  // "元12" has no leading number and gives 0. One record is used throughout, so that 0 also has to
  // overwrite the 7 set just before.
  for (const Price& p : std::vector<Price>{{u"12.5", 12.5},
                                           {u"  3", 3},
                                           {u"12.5元", 12.5},
                                           {u"-1.25e1", -12.5},
                                           {u"+7", 7},
                                           {u"元12", 0},
                                           {u"", 0},
                                           {u"123456789.123456", 123456789.123456}}) {
    SetImportField(record, u"fUnitPrice", p.text);
    EXPECT_DOUBLE_EQ(record.fUnitPrice, p.value) << CString(p.text).ToUtf8();
  }
}

TEST(ImportRunHold, PauseHoldsTheWorkerUntilContinueOrStop) {
  // Counted by the callback, which runs on the worker's thread when it adds a line, hence the
  // atomic.
  std::atomic<int> notes = 0;
  ImportRun run([&] { ++notes; });
  std::atomic<int> steps = 0;
  std::atomic<bool> ended = false;
  // Paused before the thread exists, so the very first Hold has to block and no step can slip
  // through.
  run.Pause();
  std::thread worker([&] {
    // Hold blocks while paused and returns false once a stop is requested, which ends the loop.
    while (run.Hold()) {
      ++steps;
      run.Line(u"step", kImportBlue);
      // After the third step the worker pauses its own run, so the next Hold blocks with steps at
      // exactly 3.
      if (steps == 3) run.Pause();  // as a user would between rows
    }
    ended = true;
  });
  EXPECT_FALSE(loom::testing::WaitUntil([&] { return steps > 0; }, std::chrono::milliseconds(200)));
  run.Resume();
  ASSERT_TRUE(loom::testing::WaitUntil([&] { return steps == 3; }));
  EXPECT_FALSE(loom::testing::WaitUntil([&] { return steps > 3; }, std::chrono::milliseconds(200)));
  // The stop arrives while the worker is held. It has to wake it, or the join below would wait
  // forever.
  run.RequestStop();
  worker.join();
  EXPECT_TRUE(ended);
  EXPECT_EQ(steps, 3);
  EXPECT_EQ(notes, 3);
  // Taking the notes empties the store: the first call returns the three lines, the second returns
  // none.
  EXPECT_EQ(run.TakeNotes().size(), 3u);
  EXPECT_TRUE(run.TakeNotes().empty());
}

}  // namespace
