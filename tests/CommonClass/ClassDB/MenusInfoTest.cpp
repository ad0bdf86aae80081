// Menu items in the tagged record format of "UserSelectRecent.dat": the
// bytes written, reading them back, and files with foreign or damaged fields.
#include "DBMenusInfo.h"

#include <gtest/gtest.h>

#include "Archive.h"
#include "ArchiveBytes.h"
#include "File.h"

namespace {

using namespace datatest;

// One tag: its length word and its archive text.
Bytes Tag(std::u16string_view tag) {
  Bytes out = Le32(static_cast<std::uint32_t>(tag.size()));
  Append(out, ArchiveText(tag));
  return out;
}

// A menu item as the Windows program writes it: the record base with data
// type 29, the id, the name (size = characters + 1) and the end tag.
Bytes MenuItem(std::uint32_t id, std::u16string_view name) {
  Bytes out = kDataMidType7;
  out[28] = 29;
  Append(out, IntTag(u"ITEMIDEN", id));
  Append(out, Tag(u"ITEMNAME"));
  Append(out, Le32(static_cast<std::uint32_t>(name.size() + 1)));
  Append(out, ArchiveText(name));
  Append(out, kEndTag);
  return out;
}

// "MENULIST", 310 bytes of count and records, two items, the list's end tag.
Bytes TwoItemList() {
  Bytes out =
      Hex("08 00 00 00  FF FE FF 08  4D 00 45 00 4E 00 55 00 4C 00 49 00 53 00 54 00"  // "MENULIST"
          "36 01 00 00  02 00 00 00");
  Append(out, MenuItem(5, u"加工单查询"));
  Append(out, MenuItem(42, u"牌仔管理"));
  Append(out, kEndTag);
  return out;
}

Bytes Store(CDBMenusInfoList& list) {
  CMemFile file;
  {
    CArchive ar(&file, CArchive::store);
    list.Serialize(ar);
    ar.Close();
  }
  return file.GetData();
}

void Load(CDBMenusInfoList& list, const Bytes& bytes) {
  CMemFile file(bytes.data(), static_cast<UINT>(bytes.size()));
  CArchive ar(&file, CArchive::load);
  list.Serialize(ar);
}

std::vector<std::pair<int, CString>> Items(const CDBMenusInfoList& list) {
  std::vector<std::pair<int, CString>> out;
  for (POSITION pos = list.GetHeadPosition(); pos;) {
    const auto* item = dynamic_cast<const CDBMenusInfo*>(list.GetNext(pos));
    out.emplace_back(item->m_nItemID, item->m_strItemName);
  }
  return out;
}

void AddItem(CDBMenusInfoList& list, int id, const CString& name) {
  CDBMenusInfo item;
  item.m_nItemID = id;
  item.m_strItemName = name;
  item.m_nCommandID = 900;  // not saved
  list.AddCopy(item);
}

TEST(MenusInfoTest, WritesTheWindowsBytes) {
  CDBMenusInfoList list;
  AddItem(list, 5, u"加工单查询");
  AddItem(list, 42, u"牌仔管理");
  EXPECT_EQ(Store(list), TwoItemList());
}

TEST(MenusInfoTest, ReadsBackIdAndNameOnly) {
  CDBMenusInfoList list;
  AddItem(list, 99, u"旧的");
  Load(list, TwoItemList());
  EXPECT_EQ(Items(list), (std::vector<std::pair<int, CString>>{{5, u"加工单查询"}, {42, u"牌仔管理"}}));
  const auto* first = dynamic_cast<const CDBMenusInfo*>(list.GetHead());
  EXPECT_EQ(first->m_nCommandID, -1);
  EXPECT_EQ(first->m_nParentID, -1);
  EXPECT_EQ(first->m_nState, 0);
  EXPECT_EQ(first->GetDataType(), 29);
}

TEST(MenusInfoTest, ForeignAndDamagedFields) {
  const Bytes list = TwoItemList();
  // A field of another tag before the list.
  Bytes foreignFirst = IntTag(u"OTHERINT", 7);
  Append(foreignFirst, list);
  // A tag whose length word is not its length stops the reading where it stands.
  Bytes damagedFirst = Hex("07 00 00 00");
  Append(damagedFirst, ArchiveText(u"MENULIST"));
  Bytes damagedAfter(list.begin(), list.end() - static_cast<long>(kEndTag.size()));
  Append(damagedAfter, Hex("05 00 00 00"));
  Append(damagedAfter, ArchiveText(u"XXXXXXXX"));
  const struct {
    const char* name;
    Bytes bytes;
    size_t items;
  } cases[] = {{"foreign field first", foreignFirst, 2},
               {"damaged tag first", damagedFirst, 0},
               {"damaged tag after the list", damagedAfter, 2}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CDBMenusInfoList loaded;
    Load(loaded, c.bytes);
    EXPECT_EQ(Items(loaded).size(), c.items);
  }
}

TEST(MenusInfoTest, CopyTakesEveryMember) {
  CDBMenusInfo from;
  from.m_nItemID = 8;
  from.m_strItemName = u"工序管理";
  from.m_nCommandID = 900;
  from.m_strRemark = u"备注";
  from.m_nState = 3;
  CDBMenusInfoList list;
  list.AddCopy(from);
  const auto* copy = list.FindByName(u"工序管理");
  ASSERT_NE(copy, nullptr);
  EXPECT_NE(copy, &from);
  EXPECT_EQ(copy->m_nItemID, 8);
  EXPECT_EQ(copy->m_nCommandID, 900);
  EXPECT_EQ(copy->m_strRemark, CString(u"备注"));
  EXPECT_EQ(copy->m_nState, 3);
  EXPECT_EQ(list.FindByName(u"没有"), nullptr);
}

TEST(MenusInfoTest, RecentItemsKeepTheLastEightChosen) {
  CDBMenusInfoList menus;
  for (int i = 1; i <= 10; ++i) {
    CString name;
    name.Format(u"功能%d", i);
    AddItem(menus, i, name);
  }
  CDBMenusInfoList recent;
  for (int i = 1; i <= 9; ++i) {
    CString name;
    name.Format(u"功能%d", i);
    recent.RememberRecent(menus, name);
  }
  recent.RememberRecent(menus, u"功能.3");      // already there: moves to the end; dots do not count
  recent.RememberRecent(menus, u"没有的功能");  // not a menu item: nothing changes
  std::vector<int> ids;
  for (const auto& [id, name] : Items(recent)) ids.push_back(id);
  EXPECT_EQ(ids, (std::vector<int>{2, 4, 5, 6, 7, 8, 9, 3}));

  CDBMenusInfoList noMenus, unchanged;
  unchanged.RememberRecent(noMenus, u"功能1");
  EXPECT_TRUE(unchanged.IsEmpty());
}

}  // namespace
