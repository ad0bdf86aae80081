/*
 * Runs CFile, CMemFile, CFileFind and the exception classes against real files in a temporary
 * folder and against memory. Paths go in through WinPath in Windows form, while the results are
 * checked through std::filesystem or the raw bytes, so the path translation is tested along with
 * the file access. Failures are expected in two forms: Open returns false and fills in an
 * exception object, while the constructor and the static calls throw.
 */
#include "File.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "TempDir.h"

namespace {

TEST(FileTest, WritesReadsAndSeeksThroughWindowsPaths) {
  TempDir dir;
  std::filesystem::create_directories(dir.path() / "用户文件" / "订单");
  const CString path = dir.WinPath("用户文件/订单/data.bin");
  {
    CFile f(path, CFile::modeCreate | CFile::modeWrite | CFile::shareExclusive);
    f.Write("abcdef", 6);
    EXPECT_EQ(f.GetPosition(), 6u);
    f.Seek(2, CFile::begin);
    // Overwrites c and d in place, so the length stays 6 and the file becomes abXYef.
    f.Write("XY", 2);
    EXPECT_EQ(f.GetLength(), 6u);
    EXPECT_EQ(f.GetFileName(), u"data.bin");
    EXPECT_EQ(f.GetFileTitle(), u"data");
    EXPECT_EQ(f.GetFilePath(), path);
    f.Close();
  }
  EXPECT_EQ(dir.ReadBytes("用户文件/订单/data.bin"), "abXYef");

  CFile f;
  ASSERT_TRUE(f.Open(path, CFile::modeRead));
  char buf[8] = {};
  EXPECT_EQ(f.Read(buf, 4), 4u);
  EXPECT_EQ(std::string(buf, 4), "abXY");
  EXPECT_EQ(f.Read(buf, 8), 2u);  // fewer at the end
  EXPECT_EQ(f.Read(buf, 8), 0u);
  EXPECT_EQ(f.Seek(-3, CFile::end), 3u);
  EXPECT_EQ(f.SeekToEnd(), 6u);
  // The position is 6, and 10 back from there would be -4, before the start of the file.
  EXPECT_THROW(f.Seek(-10, CFile::current), CFileException);
  f.Close();
  EXPECT_FALSE(f.IsOpen());

  // modeCreate alone empties an existing file, as the last Open below shows; modeNoTruncate keeps
  // its contents.
  ASSERT_TRUE(f.Open(path, CFile::modeCreate | CFile::modeNoTruncate | CFile::modeReadWrite));
  EXPECT_EQ(f.GetLength(), 6u);  // kept
  f.SetLength(2);
  EXPECT_EQ(f.GetLength(), 2u);
  f.Close();
  ASSERT_TRUE(f.Open(path, CFile::modeCreate | CFile::modeWrite));
  EXPECT_EQ(f.GetLength(), 0u);  // truncated
}

// Runs each bad path through both ways of opening and expects the same cause. A missing folder
// counts as file not found, but using a plain file as a folder is a bad path.
TEST(FileTest, OpenFailuresTable) {
  TempDir dir;
  std::filesystem::create_directories(dir.path() / "sub");
  dir.WriteBytes("plain", "x");
  struct Case {
    const char* name;
    CString path;
    UINT flags;
    int cause;
  } cases[] = {
      {"missing file", dir.WinPath("missing.txt"), CFile::modeRead, CFileException::fileNotFound},
      {"missing folder", dir.WinPath("nofolder/x.txt"), CFile::modeCreate | CFile::modeWrite,
       CFileException::fileNotFound},
      {"folder as file", dir.WinPath("sub"), CFile::modeRead, CFileException::accessDenied},
      {"file as folder", dir.WinPath("plain/x"), CFile::modeRead, CFileException::badPath},
      {"empty name", CString(), CFile::modeRead, CFileException::fileNotFound},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CFile f;
    CFileException e;
    EXPECT_FALSE(f.Open(c.path, c.flags, &e));
    EXPECT_EQ(e.m_cause, c.cause);
    EXPECT_EQ(e.m_strFileName, c.path);
    EXPECT_FALSE(f.IsOpen());
    try {
      CFile thrown(c.path, c.flags);
      // Reached only if the constructor did not throw, which is itself the failure.
      ADD_FAILURE() << "no exception";
    } catch (const CFileException& thrown) {
      EXPECT_EQ(thrown.m_cause, c.cause);
      if (!c.path.IsEmpty()) {
        EXPECT_GE(thrown.GetErrorText().Find(c.path), 0) << thrown.what();
      }
    }
  }
}

TEST(FileTest, RenameAndRemove) {
  TempDir dir;
  dir.WriteBytes("a.txt", "1");
  CFile::Rename(dir.WinPath("a.txt"), dir.WinPath("b.txt"));
  EXPECT_TRUE(std::filesystem::exists(dir.path() / "b.txt"));
  CFile::Remove(dir.WinPath("b.txt"));
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "b.txt"));
  try {
    // The file is already gone, so removing it again must throw rather than pass silently.
    CFile::Remove(dir.WinPath("b.txt"));
    ADD_FAILURE() << "no exception";
  } catch (const CFileException& e) {
    EXPECT_EQ(e.m_cause, CFileException::fileNotFound);
  }
}

TEST(FileTest, ExceptionDescriptionsTable) {
  struct Case {
    int cause;
    const char16_t* text;
  } cases[] = {
      {CFileException::fileNotFound, u"找不到文件 C:\\a.dat。"},
      {CFileException::accessDenied, u"拒绝访问 C:\\a.dat。"},
      {CFileException::diskFull, u"磁盘已满，无法写入 C:\\a.dat。"},
      {CFileException::endOfFile, u"读取 C:\\a.dat 时意外到达文件末尾。"},
  };
  for (const auto& c : cases) {
    CFileException e(c.cause, -1, u"C:\\a.dat");
    EXPECT_EQ(e.GetErrorText(), c.text);
    char16_t buf[260];
    EXPECT_TRUE(e.GetErrorMessage(buf, 260));
    EXPECT_EQ(CString(buf), c.text);
    // Room for three units means two characters and the terminator; a message that is cut short
    // still counts as success.
    EXPECT_TRUE(e.GetErrorMessage(buf, 3));
    EXPECT_EQ(CString(buf).GetLength(), 2);  // cut to the buffer
    EXPECT_EQ(CString(e.what()), c.text);
  }
  EXPECT_EQ(CArchiveException(CArchiveException::endOfFile, u"x.dat").GetErrorText(),
            u"读取 x.dat 时意外到达文件末尾。");
  // Without a file name the message uses a placeholder, so the sentence stays complete.
  EXPECT_EQ(CArchiveException(CArchiveException::badClass).GetErrorText(),
            u"未命名的文件 中含有未知或不符的对象类型。");
  // Binding the temporary to a const reference keeps it alive to the end of the test. The class is
  // asked for through the base, so IsKindOf must go by the real type.
  const CException& base = CArchiveException(CArchiveException::readOnly, u"y");
  EXPECT_TRUE(base.IsKindOf(RUNTIME_CLASS(CArchiveException)));
  EXPECT_FALSE(base.IsKindOf(RUNTIME_CLASS(CFileException)));
}

TEST(MemFileTest, GrowsAndReads) {
  CMemFile f;
  f.Write("hello", 5);
  f.Seek(8, CFile::begin);
  f.Write("!", 1);  // past the end: the gap is zeros
  EXPECT_EQ(f.GetLength(), 9u);
  f.SeekToBegin();
  char buf[16] = {};
  EXPECT_EQ(f.Read(buf, 16), 9u);
  // The length is given because the text contains zero bytes, at which a plain C string would end.
  EXPECT_EQ(std::string(buf, 9), std::string("hello\0\0\0!", 9));
  EXPECT_EQ(f.Read(buf, 16), 0u);
  // Detach hands over the bytes and leaves the file empty.
  std::vector<BYTE> bytes = f.Detach();
  EXPECT_EQ(bytes.size(), 9u);
  EXPECT_EQ(f.GetLength(), 0u);

  const BYTE data[] = {1, 2, 3};
  CMemFile r(data, 3);
  BYTE b[3];
  EXPECT_EQ(r.Read(b, 3), 3u);
  EXPECT_EQ(b[2], 3);
  EXPECT_THROW(r.Seek(-4, CFile::current), CFileException);
}

// Matching ignores case, so *.xml finds A.XML, and folders match like files. A ? stands for one
// character, which leaves out a22.txt. *.* also takes names without a dot, and the . and ..
// entries. Names come back sorted, not in the order they were created.
TEST(FileFindTest, MatchesPatternsLikeWindows) {
  TempDir dir;
  for (const char* name : {"b.xml", "A.XML", "a1.txt", "a22.txt", "订单.xml", "noext"}) dir.WriteBytes(name, "12");
  std::filesystem::create_directories(dir.path() / "folder.xml");
  struct Case {
    const char* pattern;
    std::vector<std::u16string> names;
  } cases[] = {
      {"*.xml", {u"A.XML", u"b.xml", u"folder.xml", u"订单.xml"}},
      {"a?.txt", {u"a1.txt"}},
      {"*.*", {u".", u"..", u"A.XML", u"a1.txt", u"a22.txt", u"b.xml", u"folder.xml", u"noext", u"订单.xml"}},
      {"noext", {u"noext"}},
      {"missing", {}},
      {"*.doc", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.pattern);
    CFileFind find;
    BOOL more = find.FindFile(dir.WinPath(c.pattern));
    EXPECT_EQ(more != FALSE, !c.names.empty());
    std::vector<std::u16string> got;
    while (more) {
      // FindNextFile loads the next match and tells whether another follows it. The name must
      // therefore be read after the call, even when it returns FALSE, or the last match would be
      // lost.
      more = find.FindNextFile();
      got.push_back(find.GetFileName().str());
      if (find.GetFileName() == u"订单.xml") {
        EXPECT_EQ(find.GetFilePath(), dir.WinPath("订单.xml"));
        EXPECT_EQ(find.GetFileTitle(), u"订单");
        EXPECT_EQ(find.GetLength(), 2u);
        EXPECT_FALSE(find.IsDirectory());
      }
      if (find.GetFileName() == u"folder.xml") {
        EXPECT_TRUE(find.IsDirectory());
        EXPECT_FALSE(find.IsDots());
      }
      if (find.GetFileName() == u"..") {
        EXPECT_TRUE(find.IsDots());
      }
    }
    EXPECT_EQ(got, c.names);
  }
  CFileFind none;
  // A missing folder gives a plain FALSE, the same as a pattern without matches.
  EXPECT_FALSE(none.FindFile(dir.WinPath("nofolder\\*.*")));
}

}  // namespace
