// The clipboard: long and non-ASCII text, the ANSI code page, file lists, bitmaps.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QTemporaryDir>

#include <cstring>
#include <memory>
#include <thread>

#include "Clipboard.h"
#include "ClipboardHelpers.h"
#include "CodePage.h"
#include "GdiTypes.h"

namespace {

// Owns the one QGuiApplication that all the tests share, since Qt's clipboard needs it. It is made
// before the first test and destroyed after the last.
class GuiEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    // Qt keeps a reference to argc and the pointer to argv for as long as the application lives,
    // so these must outlast SetUp.
    static int argc = 1;
    static char name[] = "clipboard_test";
    static char* argv[] = {name, nullptr};
    m_app = std::make_unique<QGuiApplication>(argc, argv);
  }
  void TearDown() override { m_app.reset(); }

 private:
  std::unique_ptr<QGuiApplication> m_app;
};
// Registered while the globals are initialised, before the tests start. GoogleTest takes ownership
// of the object, so nothing here deletes it.
const auto* const kEnvironment = ::testing::AddGlobalTestEnvironment(new GuiEnvironment);

// Both sides hold UTF-16, so the units are copied without conversion, and the length counts units,
// not characters.
CString TextOf(const QString& s) {
  return CString(reinterpret_cast<const char16_t*>(s.utf16()), static_cast<int>(s.size()));
}

// Repeats the piece and cuts the result to exactly length UTF-16 units, even in the middle of a
// piece. The piece must not be empty, or the loop would never end. In the longest case below a
// piece has 17 units, so 10000 units are 588 whole pieces plus 4 units, and the cut doesn't split
// the emoji's surrogate pair.
CString Repeat(const char16_t* piece, int length) {
  std::u16string text;
  while (static_cast<int>(text.size()) < length) text += piece;
  text.resize(static_cast<std::size_t>(length));
  return CString(text.c_str(), length);
}

class ClipboardTest : public ::testing::Test {
 protected:
  // The clipboard outlives a single test, so each starts by clearing what the one before left.
  void SetUp() override { QGuiApplication::clipboard()->clear(); }
};

TEST_F(ClipboardTest, TextOfAnyLengthComesBackWhole) {
  struct Case {
    const char* name;
    CString text;
  };
  const Case cases[] = {
      {"short", CString(u"A001")},
      {"259 characters", Repeat(u"x", 259)},
      {"300 characters, once read as empty", Repeat(u"款号", 300)},
      {"10,000 characters, Chinese and beyond GBK", Repeat(u"加工单号：A-001\t色号😀\r\n", 10000)},
      {"name and phone", CString(u"王小姐：0571-8888 6666")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CopyTextToClipboard(c.text);
    // Filled beforehand, so a read that does nothing can't pass for one that returns the right
    // text.
    CString read(u"left over");
    GetClipboardText(read);
    EXPECT_EQ(read.GetLength(), c.text.GetLength());
    EXPECT_TRUE(read == c.text);
  }
}

TEST_F(ClipboardTest, AnEmptyTextOnlyEmptiesTheClipboard) {
  CopyTextToClipboard(CString(u"something"));
  // Shows that there was text to remove, so the check after the empty copy means something.
  ASSERT_TRUE(IsClipboardFormatAvailable(CF_UNICODETEXT));
  CopyTextToClipboard(CString());
  EXPECT_FALSE(IsClipboardFormatAvailable(CF_UNICODETEXT));
  CString read(u"left over");
  GetClipboardText(read);
  EXPECT_TRUE(read.IsEmpty());
}

TEST_F(ClipboardTest, AnsiTextIsGbk) {
  // The literal is split because a hex escape takes every hex digit that follows: joined, the last
  // escape would swallow the letters ABC.
  const std::string gbk =
      "\xD6\xD0\xCE\xC4"
      "ABC";  // 中文ABC
  ASSERT_TRUE(OpenClipboard(nullptr));
  // Emptying comes between opening and writing; a write to a clipboard that was opened but not
  // emptied is refused.
  ASSERT_TRUE(EmptyClipboard());
  ASSERT_TRUE(ClipboardWriteAnsiText(gbk));
  ASSERT_TRUE(CloseClipboard());
  CString text;
  GetClipboardText(text);
  EXPECT_TRUE(text == CString(u"中文ABC"));
  EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("中文ABC"));  // other programs see Unicode

  // A character without a GBK code reads as '?' in the ANSI code page, and whole as Unicode.
  CopyTextToClipboard(CString(u"款😀"));
  ASSERT_TRUE(OpenClipboard(nullptr));
  std::string bytes;
  ASSERT_TRUE(ClipboardReadAnsiText(bytes));
  CString unicode;
  ASSERT_TRUE(ClipboardReadUnicodeText(unicode));
  CloseClipboard();
  // The first character takes two bytes in GBK; the emoji, though two UTF-16 units, becomes a
  // single question mark.
  EXPECT_EQ(bytes, "\xBF\xEE?");
  EXPECT_TRUE(unicode == CString(u"款😀"));
}

TEST_F(ClipboardTest, OpeningIsOneAtATimeAndOnTheUiThread) {
  // With the clipboard not open, closing, emptying, writing and reading all fail.
  EXPECT_FALSE(CloseClipboard());
  EXPECT_FALSE(EmptyClipboard());
  EXPECT_FALSE(ClipboardWriteUnicodeText(CString(u"x")));
  CString text;
  EXPECT_FALSE(ClipboardReadUnicodeText(text));  // not open
  ASSERT_TRUE(OpenClipboard(nullptr));
  // A second open fails even on the thread that already holds the clipboard.
  EXPECT_FALSE(OpenClipboard(nullptr));
  EXPECT_FALSE(ClipboardWriteUnicodeText(CString(u"x")));  // not emptied
  EXPECT_TRUE(CloseClipboard());

  BOOL openedElsewhere = TRUE;
  // The clipboard is closed at this point, so the refusal comes from the calling thread and not
  // from another open.
  std::thread worker([&] { openedElsewhere = OpenClipboard(nullptr); });
  worker.join();
  EXPECT_FALSE(openedElsewhere);
  std::vector<BYTE> buffer;
  CopyTextToClipboard(CString(u"kept"));  // still works here
  GetClipboardText(text);
  EXPECT_TRUE(text == CString(u"kept"));
}

TEST_F(ClipboardTest, OneContentOffersEveryFormatPut) {
  ASSERT_TRUE(OpenClipboard(nullptr));
  ASSERT_TRUE(EmptyClipboard());
  ASSERT_TRUE(ClipboardWriteUnicodeText(CString(u"说明")));
  ASSERT_TRUE(ClipboardWriteFileDrop({CString(u"/tmp/a.txt")}));
  // Nothing shows before the clipboard is closed.
  EXPECT_FALSE(IsClipboardFormatAvailable(CF_HDROP));
  ASSERT_TRUE(CloseClipboard());
  EXPECT_TRUE(IsClipboardFormatAvailable(CF_UNICODETEXT));
  // Only Unicode text was written; the ANSI format is offered along with it.
  EXPECT_TRUE(IsClipboardFormatAvailable(CF_TEXT));
  EXPECT_TRUE(IsClipboardFormatAvailable(CF_HDROP));
  EXPECT_FALSE(IsClipboardFormatAvailable(CF_BITMAP));
}

TEST_F(ClipboardTest, FileListsKeepFilesInDropOrderAndSkipFolders) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  // The names carry Chinese characters and a space, so the paths must survive the trip through the
  // clipboard unchanged.
  const QString folder = dir.path() + QStringLiteral("/订单");
  const QString first = dir.path() + QStringLiteral("/图片 1.png");
  const QString second = dir.path() + QStringLiteral("/a.txt");
  ASSERT_TRUE(QDir().mkpath(folder));
  for (const QString& f : {first, second}) {
    QFile file(f);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  }
  ASSERT_TRUE(OpenClipboard(nullptr));
  EmptyClipboard();
  // The folder goes first, so skipping it must not disturb the order of the two files after it.
  ClipboardWriteFileDrop({TextOf(folder), TextOf(first), TextOf(second)});
  CloseClipboard();

  // The old entry shows that a successful read replaces the list instead of adding to it.
  std::list<CString> files{CString(u"replaced")};
  ASSERT_TRUE(GetClipboardFileList(files));
  ASSERT_EQ(files.size(), 2u);
  EXPECT_TRUE(files.front() == TextOf(first));
  EXPECT_TRUE(files.back() == TextOf(second));

  // Only a folder, or no drop at all: FALSE and the list as it was.
  ASSERT_TRUE(OpenClipboard(nullptr));
  EmptyClipboard();
  ClipboardWriteFileDrop({TextOf(folder)});
  CloseClipboard();
  EXPECT_FALSE(GetClipboardFileList(files));
  // These are still the two files of the first read, since a failed read leaves the list alone.
  EXPECT_EQ(files.size(), 2u);
  CopyTextToClipboard(CString(u"not files"));
  EXPECT_FALSE(GetClipboardFileList(files));
}

TEST_F(ClipboardTest, BitmapsComeAsBitmapFiles) {
  QImage picture(3, 2, QImage::Format_RGB32);
  picture.fill(QColor(0, 0, 255));
  // One red pixel in the top left corner of a blue picture reveals both a flipped row order and
  // swapped colour channels.
  picture.setPixelColor(0, 0, QColor(255, 0, 0));
  QGuiApplication::clipboard()->setImage(picture);  // as another program would

  std::vector<BYTE> buffer;
  int width = 0, height = 0;
  ASSERT_TRUE(GetClipboardBitmap(buffer, &width, &height));
  EXPECT_EQ(width, 3);
  EXPECT_EQ(height, 2);
  // The two headers take 14 + 40 = 54 bytes; without this check the copies below could read past
  // the end.
  ASSERT_GE(buffer.size(), 54u);
  BITMAPFILEHEADER fh;
  BITMAPINFOHEADER ih;
  // Copied out instead of cast, since the info header starts at byte 14, where the struct's
  // alignment isn't given.
  std::memcpy(&fh, buffer.data(), sizeof fh);
  std::memcpy(&ih, buffer.data() + sizeof fh, sizeof ih);
  EXPECT_EQ(fh.bfType, 0x4D42);
  EXPECT_EQ(fh.bfSize, buffer.size());
  EXPECT_EQ(fh.bfOffBits, 54u);
  EXPECT_EQ(ih.biSize, 40u);
  EXPECT_EQ(ih.biWidth, 3);
  EXPECT_EQ(ih.biHeight, 2);
  EXPECT_EQ(ih.biBitCount, 24);
  EXPECT_EQ(buffer.size(), 54u + 2 * 12);  // rows of 9 bytes padded to 12
  // The bottom row comes first: blue; the top row starts with red (B, G, R).
  EXPECT_EQ(buffer[54], 255);
  EXPECT_EQ(buffer[54 + 12 + 2], 255);
  EXPECT_EQ(buffer[54 + 12], 0);
  // Qt's own BMP reader serves as an independent check of the whole file; the conversion brings
  // both images to one pixel format before they are compared.
  const QImage back = QImage::fromData(buffer.data(), static_cast<int>(buffer.size()), "BMP");
  EXPECT_EQ(back.convertToFormat(QImage::Format_RGB32), picture);
  // The size pointers are optional. This call fills the buffer again, and the write below uses it.
  EXPECT_TRUE(GetClipboardBitmap(buffer, nullptr, nullptr));

  // A bitmap put through the platform's writer reads back the same.
  ASSERT_TRUE(OpenClipboard(nullptr));
  EmptyClipboard();
  EXPECT_TRUE(ClipboardWriteBitmapFile(buffer.data(), buffer.size()));
  // Data that isn't a bitmap file is refused, and the bitmap put just before stays, as the read
  // below shows.
  EXPECT_FALSE(ClipboardWriteBitmapFile(reinterpret_cast<const BYTE*>("junk"), 4));
  CloseClipboard();
  std::vector<BYTE> again;
  ASSERT_TRUE(GetClipboardBitmap(again, nullptr, nullptr));
  EXPECT_EQ(again, buffer);

  CopyTextToClipboard(CString(u"text only"));
  // These bytes stand for the caller's old content, which a failed read must leave as it was.
  std::vector<BYTE> untouched{1, 2, 3};
  EXPECT_FALSE(GetClipboardBitmap(untouched, &width, &height));
  EXPECT_EQ(untouched, (std::vector<BYTE>{1, 2, 3}));
}

}  // namespace
