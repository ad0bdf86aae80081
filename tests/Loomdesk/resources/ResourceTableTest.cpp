// The resource table: every picture the program asks for is there and can
// be read, and drawing one leaves pixels behind.
#include <gtest/gtest.h>

#include <QImage>
#include <set>
#include <string>

#include "Gdi.h"
#include "ImageQt.h"
#include "ResourceTable.h"
#include "Screenshot.h"

namespace {

// A key of the table and where the program uses it.
struct Use {
  UINT id;
  UINT item;
  const char* name;
  const char* where;
};

// Every picture the login window, the frame, the toolbar, the drawer and the search edits ask for.
const Use kUses[] = {
    {IDR_APP_ICON, 0, nullptr, "application icon"},
    {IDP_LOGIN_USER, 0, nullptr, "login user icon"},
    {IDP_LOGIN_LOCK, 0, nullptr, "login lock icon"},
    {IDP_ROLL_LEFT, 0, nullptr, "login roll: left arrow"},
    {IDP_ROLL_RIGHT, 0, nullptr, "login roll: right arrow"},
    {IDP_LOGIN_SETTINGS, 0, nullptr, "login 设置"},
    {IDP_LOGIN_SERVICE, 0, nullptr, "login 客服"},
    {IDI_DRAWER_ITEM, 0, nullptr, "drawer item"},
    {IDB_NOTICE_BELL, 0, nullptr, "notice bell"},
    {IDR_TOOLBAR_PICTURES, 32884, nullptr, "toolbar 系统设置"},
    {IDR_TOOLBAR_PICTURES, 32981, nullptr, "toolbar 刷新缓存"},
    {IDR_TOOLBAR_PICTURES, 32886, nullptr, "toolbar 锁屏"},
    {IDR_TOOLBAR_PICTURES, 35690, nullptr, "toolbar 联系客服"},
    {IDR_TOOLBAR_PICTURES, 35697, nullptr, "toolbar 内测版本下载"},
    {IDP_SEARCH_BUTTON, 0, nullptr, "search button"},
    {0, 0, "PICROLL_1", "login roll 1"},
    {0, 0, "PICROLL_2", "login roll 2"},
    {0, 0, "PICROLL_3", "login roll 3"},
    {0, 0, "PICROLL_4", "login roll 4"},
};

class ResourceTableTest : public ::testing::Test {
 protected:
  void SetUp() override { loom::ui::testing::TestApplication(); }
};

TEST_F(ResourceTableTest, EveryUsedIdIsInTheTableAndEveryEntryReads) {
  for (const Use& use : kUses) {
    SCOPED_TRACE(use.where);
    const CString path = use.name ? NamedResourcePath(use.name) : ResourcePath(use.id, use.item);
    EXPECT_FALSE(path.IsEmpty()) << "missing from the resource table";
  }
  std::set<std::string> keys;
  for (const ResourceEntry& entry : ResourceTable()) {
    SCOPED_TRACE(entry.path);
    const std::string key =
        entry.name ? std::string(entry.name) : std::to_string(entry.id) + "/" + std::to_string(entry.item);
    EXPECT_TRUE(keys.insert(key).second) << "two entries under " << key;
    const QImage image = ReadImageFile(QPathFromText(CString(entry.path)));
    ASSERT_FALSE(image.isNull()) << "not compiled in or unreadable";
    EXPECT_GE(std::min(image.width(), image.height()), 32);
  }
  // The roll pictures fill the login window's picture area.
  const QImage roll = ReadImageFile(QPathFromText(NamedResourcePath("PICROLL_1")));
  EXPECT_EQ(roll.size(), QSize(414, 571));
}

TEST_F(ResourceTableTest, DrawingKeepsTransparencyAndRefusesUnknownIds) {
  struct Case {
    const char* name;
    UINT id;
    BOOL drawn;
  };
  const Case cases[] = {{"an icon", IDP_LOGIN_USER, TRUE}, {"an id of no entry", 9999, FALSE}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QImage canvas(40, 40, QImage::Format_ARGB32_Premultiplied);
    canvas.fill(Qt::white);
    {
      CDC dc(&canvas);
      EXPECT_EQ(DrawResourceImage(dc, c.id, CRect(4, 4, 36, 36)), c.drawn);
    }
    int changed = 0;
    for (int y = 0; y < canvas.height(); ++y)
      for (int x = 0; x < canvas.width(); ++x) changed += canvas.pixel(x, y) != qRgb(255, 255, 255) ? 1 : 0;
    EXPECT_EQ(changed > 0, c.drawn == TRUE);
    // Outside the rectangle, and in the icon's transparent corners, the white stays.
    EXPECT_EQ(canvas.pixel(1, 1), qRgb(255, 255, 255));
    EXPECT_EQ(canvas.pixel(5, 5), qRgb(255, 255, 255));
  }
}

}  // namespace
