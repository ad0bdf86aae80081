// The grid field manager's merge without a service: levels hide, shown
// settings re-show at the end of their lock group, captions follow unless
// kept, duplicate positions stay sound; and user-defined fields paired by
// caption.
#include <gtest/gtest.h>

#include <string>

#include "GridFieldSetMgr.h"

namespace {

// A left-locked A, unlocked B C, hidden D, right-locked R at positions 1 to 5.
tag_GridCtrl_TableAtrri Fixture() {
  tag_GridCtrl_TableAtrri attr;
  struct Column {
    const char16_t* id;
    int show, lock;
  } columns[] = {{u"A", 1, 1}, {u"B", 1, 0}, {u"C", 1, 0}, {u"D", 0, 0}, {u"R", 1, 2}};
  // Positions start at 1 and follow the array order, so D, the one hidden column, sits at 4
  // between C and the right-locked R.
  int index = 1;
  for (const Column& c : columns) {
    // The caption is the id plus 列, so a setting captioned "B列" agrees with the table and counts
    // as no change.
    CString caption = CString(c.id) + u"列";
    AddTableColumn(&attr, index++, c.id, caption, caption, CString(), c.show, 1, 80, 1, c.lock, 0, 18, 0, 0, CString());
  }
  return attr;
}

// The columns in position order, "+" shown or "-" hidden, "!" without power.
std::string Order(const tag_GridCtrl_TableAtrri& attr) {
  std::string out;
  // The order map is keyed by position, so the walk gives the columns from first to last. An entry
  // whose column is missing from mapColumns makes at() throw and fails the test.
  for (const auto& [index, id] : attr.mapColIndex) {
    const tag_GridCtrl_FieldData& column = attr.mapColumns.at(id);
    if (!out.empty()) out += ' ';
    out += id.ToUtf8() + (column.isShow ? "+" : "-") + (column.isPower ? "" : "!");
  }
  return out;
}

// One row of a case, turned into a full record by AddTo, which fills what the tests do not vary
// with fixed values. The level defaults to 0, which is not above any user level set here, so a
// setting hides a column only when a case gives it a level.
struct Setting {
  const char16_t* field;
  const char16_t* caption;
  int show;
  int level = 0;
  void AddTo(CDBGridFieldSetList& list) const {
    list.AddCopy(CDBGridFieldSet(field, caption, show, 1, 0, show, 0, CString(), CString(), CString(), 0, CString(), 12,
                                 16777215, 50, level));
  }
};

TEST(GridFieldSetMgrMerge, SettingsAgainstOneTable) {
  struct Case {
    const char* name;
    std::vector<Setting> settings;
    bool keepB;
    bool changed;
    const char* order;
    const char16_t* captionB;
  } cases[] = {
      {"settings equal to the table change nothing",
       {Setting{u"A", u"A列", 1}, Setting{u"D", u"D列", 0}},
       false,
       false,
       "A+ B+ C+ D- R+",
       u"B列"},
      {"a shown setting of 0 never hides", {Setting{u"B", u"B列", 0}}, false, false, "A+ B+ C+ D- R+", u"B列"},
      {"a field the table lacks is ignored", {Setting{u"X", u"新", 1, 2}}, false, false, "A+ B+ C+ D- R+", u"B列"},
      {"a caption follows", {Setting{u"B", u"乙", 1}}, false, true, "A+ B+ C+ D- R+", u"乙"},
      {"a kept caption stays", {Setting{u"B", u"乙", 1}}, true, false, "A+ B+ C+ D- R+", u"B列"},
      {"a shown setting shows the column at the end of its group",
       {Setting{u"D", u"D列", 1}},
       false,
       true,
       "A+ B+ C+ D+ R+",
       u"B列"},
      {"a level above the user's hides among the hidden",
       {Setting{u"B", u"B列", 0, 2}},
       false,
       true,
       "A+ C+ R+ B-! D-",
       u"B列"},
      {"shown despite its level: at its group's end, no power",
       {Setting{u"B", u"B列", 1, 2}},
       false,
       true,
       "A+ C+ B+! R+ D-",
       u"B列"},
      {"the user's own level shows", {Setting{u"D", u"D列", 1, 1}}, false, true, "A+ B+ C+ D+ R+", u"B列"},
  };
  CGridFieldSetMgr* manager = CGridFieldSetMgr::GetGridFieldSetCache();
  // The manager is one shared object, so this level outlives the test unless it is put back to 0
  // at the end. With level 1, a setting of level 2 takes the power away and one of level 1 does
  // not.
  manager->SetUserLevel(1);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CDBGridFieldSetList list;
    for (const Setting& s : c.settings) s.AddTo(list);
    // Each case merges into a fresh table, so the cases do not depend on their order.
    tag_GridCtrl_TableAtrri attr = Fixture();
    // The set names B in every case, but it is handed over only when keepB is set; with a null set
    // the caption of B follows its setting.
    const GridKeepCaptionSet keep = {u"B"};
    EXPECT_EQ(manager->ApplyFieldSets(&list, &attr, c.keepB ? &keep : nullptr) != FALSE, c.changed);
    EXPECT_EQ(Order(attr), c.order);
    EXPECT_EQ(attr.mapColumns.at(u"B").strColShowName, CString(c.captionB));
    EXPECT_TRUE(IsTableColumnOrderSound(attr));
  }
  manager->SetUserLevel(0);
}

TEST(GridFieldSetMgrMerge, TwoColumnsAtOnePositionEndSoundInTheirPlaces) {
  tag_GridCtrl_TableAtrri attr = Fixture();
  // Only the column's own index changes; the order map still has C at 3, so the two disagree when
  // the merge starts.
  attr.mapColumns.at(u"C").iColIndex = 2;  // B and C both at 2, as a hand-edited file may hold them
  CDBGridFieldSetList list;
  // Showing D gives the merge a real change, so it has to lay out the positions anew.
  Setting{u"D", u"D列", 1}.AddTo(list);
  ASSERT_TRUE(CGridFieldSetMgr::GetGridFieldSetCache()->ApplyFieldSets(&list, &attr, nullptr));
  EXPECT_EQ(Order(attr), "A+ B+ C+ D+ R+");
  EXPECT_TRUE(IsTableColumnOrderSound(attr));
  // A null list changes nothing and reports no change.
  EXPECT_FALSE(CGridFieldSetMgr::GetGridFieldSetCache()->ApplyFieldSets(nullptr, &attr, nullptr));
}

TEST(GridFieldSetMgrMatch, ShownUserDefinedFieldsPairByCaption) {
  CDBGridFieldSetList order, target;
  Setting{u"cCusName", u"客户", 1}.AddTo(order);
  Setting{u"cUserDefine1", u"尺码", 0}.AddTo(order);
  Setting{u"cUserDefine2", u"尺码", 1}.AddTo(order);
  Setting{u"cUserDefine3", u"尺码", 1}.AddTo(target);    // pairs with the first 尺码
  Setting{u"cUserDefine4", u"客户", 0}.AddTo(target);    // hidden
  Setting{u"cRemark", u"客户", 1}.AddTo(target);         // not user-defined
  Setting{u"CUSERDEFINE5", u"客户", 1}.AddTo(target);    // user-defined in any case
  Setting{u"cUserDefine6", u"没有的", 1}.AddTo(target);  // no match
  std::map<const CDBGridFieldSet*, const CDBGridFieldSet*> matches;
  // The result is exactly two pairs below, so an entry left over from before the call would show
  // up as a third.
  matches.emplace(nullptr, nullptr);  // emptied first
  MatchUserDefinedFields(order, target, matches);
  ASSERT_EQ(matches.size(), 2u);
  // The key is the target's field and the value the order's. The first 尺码 wins although
  // cUserDefine1 is hidden, and the next line pairs with cCusName, so the order side is limited
  // neither to shown nor to user-defined fields. Both are pointers into the lists, which must
  // outlive the map.
  EXPECT_EQ(matches.at(target.GetAtIndex(0)), order.GetAtIndex(1));
  EXPECT_EQ(matches.at(target.GetAtIndex(3)), order.GetAtIndex(0));
  EXPECT_EQ(target.GetAtIndex(0)->FieldName, CString(u"cUserDefine3"));
}

}  // namespace
