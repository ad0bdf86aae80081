// 辅料维护 (function 232) and its pop-up 辅料信息修改 against loomserve: the picture intake's limits
// for chosen and pasted files, the automatic number and its setting, the number through the path
// check, pictures uploaded once, fetched again when changed, deleted by their own origin, a refused
// upload policy, the supplier typed by name, the pop-up's size; the master's list with pictures,
// the search box, double clicks, 修改 of a row the list does not hold, a partly refused delete,
// 继续添加 and a stopped service.
#include <QImage>
#include <QImageReader>

#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "AppHelpers.h"
#include "BCGPGridItem.h"
#include "Clipboard.h"
#include "ColorInfoPictureTransfer.h"
#include "DlgFuliaoMgn.h"
#include "DlgFuliaoMgnChild.h"
#include "FileHelpers.h"
#include "GridMessages.h"
#include "InputGrid.h"
#include "JumpGrid.h"
#include "MD5.h"
#include "Menu.h"
#include "PageHost.h"
#include "RequestLogSink.h"
#include "TempFolder.h"
#include "YarnMgnE2eFixture.h"
#include "testing/HttpsClient.h"

namespace {

using PopUp = CDlgFuliaoMgnChild;
constexpr int kFuliaoMgnFunction = 232;

// Runs the accessory pop-up modally over a real frame. A test hands Run a lambda that works the
// open dialog, and the result is then checked against the service, the ini files and the request
// log. The master tests below derive from this class and use the same helpers.
class FuliaoMgnE2eTest : public YarnMgnE2eTest {
 protected:
  // The number setting and the stored size live in ini files that outlast a test, so they are
  // emptied before the frame opens. The frame must be open because it is the parent of the pop-up
  // and the reference for centring it.
  void SetUp() override {
    YarnMgnE2eTest::SetUp();
    WriteIniString(u"CDlgFuliaoMgnChild", u"FULIAO_AUTOCODE", CString());
    for (const char16_t* key : {u"SizeX", u"SizeY", u"SizeW", u"SizeH"})
      WriteIniString(u"CDlgFuliaoMgnChild", key, CString(), PageHost().m_strDlgPosIniPath);
    ClearClipboard();
    ASSERT_TRUE(OpenFrame());
  }
  void TearDown() override {
    ClearClipboard();
    YarnMgnE2eTest::TearDown();
  }
  // If the clipboard cannot be opened it is left as it is, without failing the test.
  static void ClearClipboard() {
    if (::OpenClipboard(nullptr)) {
      ::EmptyClipboard();
      ::CloseClipboard();
    }
  }
  static void PutFilesOnClipboard(const std::vector<CString>& paths) {
    ASSERT_TRUE(::OpenClipboard(nullptr));
    ::EmptyClipboard();
    // This is an EXPECT and not an ASSERT, because an early return here would leave the clipboard
    // open and block later use of it.
    EXPECT_TRUE(ClipboardWriteFileDrop(paths));
    ::CloseClipboard();
  }

  // The pop-up run modally over the frame; the act works it as a user does and gives the button
  // pressed afterwards (0: the given one). The dialog's result.
  int Run(const std::function<int(PopUp&)>& act, const CDBFuliaoMgnData* edited = nullptr, int press = IDCANCEL,
          const std::function<void(PopUp&)>& prepare = {}) {
    // Queued before DoModal, which does not return until the dialog is closed. The cast to a
    // reference throws if a window of another class turns up, so a lambda never works on the wrong
    // dialog.
    m_responder.AnswerDialog(u"CDlgFuliaoMgnChild", press,
                             [act](CWnd& window) { return act(dynamic_cast<PopUp&>(window)); });
    PopUp popUp(AfxGetMainWnd());
    // The data and the prepared hooks must be in place before DoModal, because the dialog chooses
    // its mode and loads its pictures while it opens.
    if (edited) popUp.SetFuliaoData(*edited);
    if (prepare) prepare(popUp);
    return static_cast<int>(popUp.DoModal());
  }
  static void Type(PopUp& popUp, const CString& key, const CString& value) {
    CBCGPGridItem* item = GetInputGridValueItem(popUp.GetInputGrid(), key);
    ASSERT_NE(item, nullptr) << key.ToUtf8();
    // First the value, then the change report, so that handling such as turning a supplier's name
    // into its code sees the new text. The pump lets messages posted by that handling finish.
    SetInputGridValue(popUp.GetInputGrid(), key, value);
    item->SetItemChanged();
    loom::testing::PumpEvents();
  }
  static CString Value(PopUp& popUp, const CString& key) { return GetInputGridValue(popUp.GetInputGrid(), key); }
  // Copies the paths of the panel's group 0 in display order. Positions in this list are the ones
  // used by SelectPictureForMenu and by the origins.
  static std::vector<CString> PanelFiles(PopUp& popUp) {
    CStringList files;
    popUp.GetPicturePanel().GetPictureFiles(0, files);
    std::vector<CString> out;
    for (POSITION pos = files.GetHeadPosition(); pos;) out.push_back(files.GetNext(pos));
    return out;
  }
  CString Picture(const std::string& name, QColor colour = Qt::darkCyan, long long bytes = 0) {
    QImage image(24, 16, QImage::Format_RGB32);
    image.fill(colour);
    // The name is UTF-8, so it goes through u8path; names with Chinese characters would otherwise
    // depend on the platform's narrow encoding.
    const std::filesystem::path path = m_files.Path() / std::filesystem::u8path(name);
    image.save(QString::fromStdString(path.string()), "PNG");
    // Sets the file to an exact size after the image has been written. The added bytes lie behind
    // the PNG data, so a padded file can still be read as a picture. With 0 the file keeps its own
    // size.
    if (bytes > 0) std::filesystem::resize_file(path, static_cast<std::uintmax_t>(bytes));
    return CString(path.string());
  }
  std::vector<CString> Pictures(const std::string& prefix, int count) {
    std::vector<CString> paths;
    // Steps of 37 degrees keep the hues apart: for ten pictures they run 0, 37, 74 up to 333, so
    // the files differ in content and not just in name.
    for (int i = 0; i < count; ++i)
      paths.push_back(Picture(prefix + std::to_string(i) + ".png", QColor::fromHsv((i * 37) % 360, 200, 200)));
    return paths;
  }
  void AddPictures(PopUp& popUp, const std::vector<CString>& paths) {
    // The file dialog's answer has to wait in the responder before the command runs, because the
    // command opens that dialog and blocks on it.
    m_responder.AnswerFileDialog(paths);
    popUp.OnAddPicture();
    loom::testing::PumpEvents();
  }
  void Paste(PopUp& popUp, const std::vector<CString>& paths) {
    PutFilesOnClipboard(paths);
    // OnPastePicture takes its files from the pop-up's own clipboard record, so that record is
    // filled from the system clipboard first.
    ReadPictureClipboard(popUp.GetPictureClipboard());
    popUp.OnPastePicture();
    loom::testing::PumpEvents();
  }
  // Asks the service afresh on each call, so it shows what was really saved. An ID that is not
  // above 0 means that the number was not found, and gives null.
  static std::shared_ptr<CDBFuliaoMgnData> Stored(const CString& number) {
    auto accessory = std::make_shared<CDBFuliaoMgnData>();
    accessory->RequestByNo(number);
    return accessory->ID > 0 ? accessory : nullptr;
  }
  // For records whose number the service chose, so that only the name is known. The first exact
  // match wins.
  static std::shared_ptr<CDBFuliaoMgnData> StoredByName(const CString& name) {
    CDBFuliaoMgnList all;
    all.RequestList();
    for (int i = 0; i < all.GetCount(); ++i)
      if (all.GetAtIndex(i)->cName == name) {
        // The entry belongs to the list, which ends with this function, so the caller gets a copy.
        auto found = std::make_shared<CDBFuliaoMgnData>();
        found->CopyFrom(all.GetAtIndex(i));
        return found;
      }
    return nullptr;
  }
  struct StoredFile {
    long long ID;
    CString cFileName, cRelativePath, cFileMD5;
  };
  // Copies the fields out of the list, which does not outlive the call. The order is the service's
  // own, and the tests index into it to match files with panel positions.
  static std::vector<StoredFile> StoredFiles(long long id) {
    CDBFileInfoList files;
    files.RequestFuliaoFiles(id, PopUp::kPictureKind);
    std::vector<StoredFile> out;
    for (int i = 0; i < files.GetCount(); ++i) {
      const CDBFileInfoData* file = files.At(i);
      out.push_back({file->ID, file->cFileName, file->cRelativePath, file->cFileMD5});
    }
    return out;
  }
  static std::vector<CString> StoredNames(long long id) {
    std::vector<CString> names;
    for (const auto& file : StoredFiles(id)) names.push_back(file.cFileName);
    return names;
  }
  static void NewAccessory(const CString& number, const CString& name) {
    CDBFuliaoMgnData accessory;
    accessory.cFuliaoNo = number;
    accessory.cName = name;
    // The factory code is filled in here because this record goes straight to the service, without
    // the pop-up's help.
    accessory.cUCode = CString(Server().FactoryCode());
    EXPECT_TRUE(accessory.RequestAdd());
  }
  static bool Grayed(CMenu& menu, UINT id) {
    return (menu.GetSubMenu(0)->GetMenuState(id, MF_BYCOMMAND) & MF_GRAYED) != 0;
  }

  TempFolder m_files;
};

// ---- the picture intake --------------------------------------------------------------------------

TEST_F(FuliaoMgnE2eTest, ChosenAndPastedFilesPassTheSameNameSizeAndCountRules) {
  // The limit counts the extension: 96 letters and ".png" make exactly 100 characters, 97 letters
  // make 101.
  const CString name100 = Picture(std::string(96, 'n') + ".png");
  const CString name101 = Picture(std::string(97, 'n') + ".png");
  // 30 MiB is 30 * 1024 * 1024 = 31457280 bytes. That exact size is already refused; 31457279 is
  // the largest that passes.
  const CString atLimit = Picture("limit.png", Qt::red, 31457280);
  const CString belowLimit = Picture("below.png", Qt::green, 31457279);
  // An empty tip means that no message is checked for. In the rows with two files the accepted one
  // is also dropped, since one refused file rejects the whole choice and leaves 0 pictures.
  const struct {
    const char* name;
    bool paste;
    std::vector<CString> files;
    int added;
    CString tip;
  } cases[] = {
      {"a 100-character name", false, {name100}, 1, CString()},
      {"a 101-character name refuses the whole choice",
       false,
       {name100, name101},
       0,
       u"有文件名长度超过100，添加失败！"},
      {"30 MiB refused", false, {belowLimit, atLimit}, 0, atLimit + u" 图片文件过大，添加失败！"},
      {"one byte less accepted", false, {belowLimit}, 1, CString()},
      {"a pasted 101-character name", true, {name101}, 0, u"有文件名长度超过100，添加失败！"},
      {"a pasted 30 MiB file", true, {atLimit}, 0, atLimit + u" 图片文件过大，添加失败！"},
      {"a pasted file under the limits", true, {belowLimit}, 1, CString()},
  };
  // Each case runs in a new pop-up with the old tips closed, so neither pictures nor messages
  // carry over from the case before.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CloseTips();
    Run([&](PopUp& popUp) {
      if (c.paste)
        Paste(popUp, c.files);
      else
        AddPictures(popUp, c.files);
      EXPECT_EQ(popUp.GetPicturePanel().GetPictureCount(0), c.added);
      if (!c.tip.IsEmpty()) {
        EXPECT_TRUE(Tipped(c.tip)) << c.tip.ToUtf8();
      }
      // What is taken is a JPEG copy in the pop-up's own folder, pasted or chosen.
      for (const CString& path : PanelFiles(popUp)) {
        // Position 0 means that the path begins with the conversion folder, not merely that it
        // contains it.
        EXPECT_EQ(path.Find(PopUp::ConvertedPictureFolder()), 0) << path.ToUtf8();
        EXPECT_EQ(QImageReader(QString::fromStdString(DiskPath(path).string())).format(), QByteArray("jpeg"));
      }
      // Each picture not yet stored has origin 0, so the list must be as long as the panel and
      // hold nothing but zeros.
      EXPECT_EQ(popUp.Origins().Ids(), std::vector<long long>(static_cast<size_t>(c.added), 0));
      return static_cast<int>(IDC_FULIAOCHILD_CANCEL);
    });
  }

  // Three held and seven chosen: two taken, without a message; the same cap for pastes.
  const auto ten = Pictures("cap", 10);
  Run([&](PopUp& popUp) {
    AddPictures(popUp, {ten[0], ten[1], ten[2]});
    EXPECT_EQ(popUp.GetPicturePanel().GetPictureCount(0), 3);
    // Three pictures are held and the cap is five, so cap3 and cap4 are taken and cap5 to cap9 are
    // dropped. The check on the last path shows that the first of the choice win.
    AddPictures(popUp, std::vector<CString>(ten.begin() + 3, ten.end()));
    EXPECT_EQ(popUp.GetPicturePanel().GetPictureCount(0), 5);
    EXPECT_EQ(PanelFiles(popUp).back(), PopUp::ConvertedPictureFolder() + u"cap4.png");
    // Position 4 goes before position 3; removing the last one first keeps the other index valid.
    // cap0 to cap2 remain, so the paste of four has room for cap5 and cap6.
    popUp.SelectPictureForMenu(4);
    popUp.OnDeletePicture();
    popUp.SelectPictureForMenu(3);
    popUp.OnDeletePicture();
    EXPECT_EQ(popUp.GetPicturePanel().GetPictureCount(0), 3);
    Paste(popUp, {ten[5], ten[6], ten[7], ten[8]});
    EXPECT_EQ(popUp.GetPicturePanel().GetPictureCount(0), 5);
    EXPECT_EQ(PanelFiles(popUp).back(), PopUp::ConvertedPictureFolder() + u"cap6.png");
    // The pasted files are used up, so a second paste without a new clipboard read would add
    // nothing.
    EXPECT_TRUE(popUp.GetPictureClipboard().files.empty());
    return static_cast<int>(IDC_FULIAOCHILD_CANCEL);
  });
}

TEST(FuliaoPastedNameTest, TheNameComesFromTheLocalClockWithoutLeadingZeros) {
  const char* zone = ::getenv("TZ");
  // The value is copied, because the pointer from getenv may no longer be valid once the variable
  // is changed.
  const std::string saved = zone ? zone : "";
  ::setenv("TZ", "UTC", 1);
  ::tzset();
  using namespace std::chrono;
  // The parts are joined without padding: 2026, 3, 5, 7, 8, 9 and 45 give 20263578945, and
  // midnight on 1 January 2027 gives 2027110000. The zone is set to UTC so that these fixed times
  // read the same on each machine.
  const struct {
    sys_days day;
    hours hour;
    minutes minute;
    seconds second;
    milliseconds milli;
    const char16_t* name;
  } cases[] = {
      {sys_days{year{2026} / 3 / 5}, hours{7}, minutes{8}, seconds{9}, milliseconds{45}, u"ZYR-20263578945.jpg"},
      {sys_days{year{2026} / 12 / 31}, hours{23}, minutes{59}, seconds{59}, milliseconds{999},
       u"ZYR-20261231235959999.jpg"},
      {sys_days{year{2027} / 1 / 1}, hours{0}, minutes{0}, seconds{0}, milliseconds{0}, u"ZYR-2027110000.jpg"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(PastedPictureName(system_clock::time_point(c.day + c.hour + c.minute + c.second + c.milli)),
              CString(c.name));
  // An unset variable is removed again instead of being set to an empty text, so later tests find
  // the zone as it was.
  if (zone)
    ::setenv("TZ", saved.c_str(), 1);
  else
    ::unsetenv("TZ");
  ::tzset();
}

TEST(FuliaoPicturePathsTest, NumbersAndKeysMustStandAsOnePartOfAPath) {
  // The number must be usable as one folder name and the last part of the key as one file name.
  // "F/E/.." ends in a parent step and "F/" in nothing, so both are refused; "a#b.jpg" has no
  // slash and counts as a file name as a whole.
  const struct {
    const char16_t* number;
    const char16_t* key;
    bool kept;
  } cases[] = {{u"FL00001", u"F/E/D/辅料库/FL00001/图片文件/a.png", true},
               {u"FL00001", u"a#b.jpg", true},
               {u"FL00001", u"F/E/..", false},
               {u"..", u"F/a.png", false},
               {u"FL/1", u"F/a.png", false},
               {u"FL\\1", u"F/a.png", false},
               {u"C:1", u"F/a.png", false},
               {u"", u"F/a.png", false},
               {u"FL00001", u"F/", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(CString(c.number).ToUtf8() + " " + CString(c.key).ToUtf8());
    const CString path = AccessoryPicturePath(c.number, c.key);
    // A refusal is reported as an empty path, so callers have to test for that before they touch
    // the disk.
    EXPECT_EQ(!path.IsEmpty(), c.kept);
    if (c.kept) {
      EXPECT_EQ(path.Find(AccessoryPictureFolder(c.number)), 0);
    }
  }
}

// The list runs parallel to the panel: a stored picture has its file ID, a new one has 0. It is
// what ties a position on the screen to the file to delete.
TEST(FuliaoPictureOriginsTest, EachPositionKeepsItsOwnOrigin) {
  AccessoryPictureOrigins origins;
  origins.AddStored(11);
  origins.AddStored(13);  // 12 failed to download: never shown
  origins.AddNew(2);
  EXPECT_EQ(origins.Ids(), (std::vector<long long>{11, 13, 0, 0}));
  // Leaves 13, 0, 0, so the entries behind the removed one move up just as the pictures in the
  // panel do.
  origins.Remove(0);
  EXPECT_EQ(origins.StoredAt(0), 13);
  EXPECT_EQ(origins.StoredAt(1), 0);
  // Positions past the end are tolerated: reading gives 0, as for a new picture, and removing
  // position 9 leaves all three entries.
  EXPECT_EQ(origins.StoredAt(5), 0);
  origins.Remove(9);
  EXPECT_EQ(origins.Ids().size(), 3u);
}

// ---- the pop-up ------------------------------------------------------------------------------------

TEST_F(FuliaoMgnE2eTest, TheAutomaticNumberSettingIsReadAsTrueOnlyForTrueInAnyCase) {
  const struct {
    const char16_t* value;
    bool ticked;
  } cases[] = {{u"TRUE", true}, {u"true", true}, {nullptr, false}, {u"FALSE", false}, {u"1", false}};
  // The null case writes an empty text, the same state that SetUp leaves behind, and stands for a
  // setting that was never made.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value ? CString(c.value).ToUtf8() : "absent");
    WriteIniString(u"CDlgFuliaoMgnChild", u"FULIAO_AUTOCODE", c.value ? CString(c.value) : CString());
    Run([&](PopUp& popUp) {
      EXPECT_TRUE(popUp.IsAddMode());
      EXPECT_EQ(popUp.IsAutoCode() != FALSE, c.ticked);
      EXPECT_EQ(popUp.IsDlgButtonChecked(IDC_FULIAOCHILD_AUTOCODE) == BST_CHECKED, c.ticked);
      EXPECT_TRUE(popUp.GetDlgItem(IDC_FULIAOCHILD_AUTOCODE)->IsWindowVisible());
      CBCGPGridItem* number = GetInputGridValueItem(popUp.GetInputGrid(), u"cFuliaoNo");
      // While the number is automatic its cell is locked, so the tick and the permission to edit
      // must be opposite.
      EXPECT_EQ(number->IsAllowEdit() == FALSE, c.ticked);
      return static_cast<int>(IDC_FULIAOCHILD_CANCEL);
    });
  }
  // Edit: the flag off and the box hidden whatever the setting; closing writes nothing.
  WriteIniString(u"CDlgFuliaoMgnChild", u"FULIAO_AUTOCODE", u"TRUE");
  auto fl3 = Stored(u"FL00003");
  ASSERT_NE(fl3, nullptr);
  // Changed in memory and not saved, so finding this name in the grid shows that the pop-up
  // displays the record it was given.
  fl3->cName = u"已填名称";
  Run(
      [&](PopUp& popUp) {
        EXPECT_FALSE(popUp.IsAddMode());
        EXPECT_FALSE(popUp.IsAutoCode());
        EXPECT_FALSE(popUp.GetDlgItem(IDC_FULIAOCHILD_AUTOCODE)->IsWindowVisible());
        EXPECT_EQ(Value(popUp, u"cName"), CString(u"已填名称"));
        // Unticks the hidden box, so that a close which stored the box's state would overwrite
        // TRUE and be noticed below.
        popUp.CheckDlgButton(IDC_FULIAOCHILD_AUTOCODE, BST_UNCHECKED);
        return static_cast<int>(IDC_FULIAOCHILD_CANCEL);
      },
      fl3.get());
  CString kept;
  ReadIniString(u"CDlgFuliaoMgnChild", u"FULIAO_AUTOCODE", kept);
  EXPECT_EQ(kept, CString(u"TRUE"));
  // Other fields filled but no number: still add mode.
  CDBFuliaoMgnData unnumbered;
  // The mode follows from the number and not from whether a record was passed: a filled record
  // without a number is still an add.
  unnumbered.cName = u"无编号";
  Run(
      [&](PopUp& popUp) {
        EXPECT_TRUE(popUp.IsAddMode());
        return static_cast<int>(IDC_FULIAOCHILD_CANCEL);
      },
      &unnumbered);
}

TEST_F(FuliaoMgnE2eTest, AnAutomaticAddUploadsEachPictureOnceAndTheNextSaveUploadsNothing) {
  const CString first = Picture("主图#1.png", Qt::blue);
  const CString second = Picture("细节.png", Qt::yellow);
  ScopedRequestLog log;
  EXPECT_EQ(Run(
                [&](PopUp& popUp) {
                  // CheckDlgButton changes the mark without sending a click, so the command
                  // message is sent by hand to run the handler that switches the number cell.
                  popUp.CheckDlgButton(IDC_FULIAOCHILD_AUTOCODE, BST_CHECKED);
                  popUp.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_FULIAOCHILD_AUTOCODE, BN_CLICKED),
                                    reinterpret_cast<LPARAM>(popUp.GetDlgItem(IDC_FULIAOCHILD_AUTOCODE)->m_hWnd));
                  EXPECT_TRUE(popUp.IsAutoCode());
                  CBCGPGridItem* number = GetInputGridValueItem(popUp.GetInputGrid(), u"cFuliaoNo");
                  EXPECT_FALSE(number->IsAllowEdit());
                  EXPECT_EQ(Value(popUp, u"cFuliaoNo"), CString());
                  Type(popUp, u"cName", u"自动编号辅料");
                  // Text that is no number is typed into the price on purpose; the saved price is
                  // expected to be 0.
                  Type(popUp, u"fUnitPrice", u"abc");
                  // A typed name of a 辅料厂家 is saved as its code.
                  Type(popUp, u"cSupplier", u"义乌华达辅料");
                  EXPECT_EQ(popUp.GetSupplierCode(), CString(u"GY002"));
                  AddPictures(popUp, {first, second});
                  loom::ui::testing::SaveScreenshot(popUp, "accessory_edit");
                  return 0;
                },
                nullptr, IDC_FULIAOCHILD_OK),
            IDOK);
  EXPECT_TRUE(Tipped(u"保存成功"));
  EXPECT_NE(log.Last("basic/material/add").find("bAutoCode\":1"), std::string::npos) << log.Last("material/add");
  // Looked up by name, because the number was assigned by the service and is not known here.
  auto saved = StoredByName(u"自动编号辅料");
  ASSERT_NE(saved, nullptr);
  EXPECT_EQ(saved->cFuliaoNo.Left(2), CString(u"FL")) << "loomserve's number";
  EXPECT_EQ(saved->cMainPic, CString(u"主图-1.png"));
  EXPECT_EQ(saved->cSupplier, CString(u"GY002"));
  EXPECT_EQ(saved->fUnitPrice, 0.0);
  // The transfer layer files "#" as "-", as the main picture names it.
  EXPECT_EQ(StoredNames(saved->ID), (std::vector<CString>{u"主图-1.png", u"细节.png"}));
  CString setting;
  // Saving with the box ticked also stores the tick, so the next add starts with automatic
  // numbers.
  ReadIniString(u"CDlgFuliaoMgnChild", u"FULIAO_AUTOCODE", setting);
  EXPECT_EQ(setting, CString(u"TRUE"));

  // Edit: the two shown from the cache, nothing uploaded again; Yes carries the change over.
  CloseTips();
  // Each upload first asks for a policy, so an unchanged number of these requests after the second
  // save means that no upload was started.
  const int policies = log.Count("upload/url");
  m_responder.AnswerMessageBoxContaining(u"是否更新到出入库记录？", IDYES);
  EXPECT_EQ(Run(
                [&](PopUp& popUp) {
                  EXPECT_EQ(popUp.GetPicturePanel().GetPictureCount(0), 2);
                  EXPECT_EQ(popUp.Origins().Ids().size(), 2u);
                  Type(popUp, u"cColor", u"红");
                  return 0;
                },
                saved.get(), IDC_FULIAOCHILD_OK),
            IDOK);
  EXPECT_EQ(log.Count("upload/url"), policies) << "saving again uploads nothing";
  EXPECT_TRUE(Tipped(u"保存辅料信息成功！"));
  // The Yes to the prompt must show up as a request, since the success tip alone says nothing
  // about the stock records.
  EXPECT_GE(log.Count("material/synchronization/records"), 1);
  EXPECT_EQ(StoredNames(saved->ID).size(), 2u);
  EXPECT_EQ(Stored(saved->cFuliaoNo)->cColor, CString(u"红"));
}

TEST_F(FuliaoMgnE2eTest, EditingFetchesChangedCopiesGoesOnAfterAFailedOneAndDeletesExactlyTheShownFile) {
  NewAccessory(u"T-PIC3", u"三图辅料");
  auto accessory = Stored(u"T-PIC3");
  ASSERT_NE(accessory, nullptr);
  const auto three = Pictures("three", 3);
  Run(
      [&](PopUp& popUp) {
        AddPictures(popUp, three);
        return 0;
      },
      accessory.get(), IDC_FULIAOCHILD_OK);
  const auto files = StoredFiles(accessory->ID);
  ASSERT_EQ(files.size(), 3u);

  // A changed local copy is fetched again.
  Run([](PopUp&) { return static_cast<int>(IDC_FULIAOCHILD_CANCEL); }, accessory.get());
  const CString copy = AccessoryPicturePath(u"T-PIC3", files[0].cRelativePath);
  ASSERT_TRUE(FileExists(copy));
  {
    // Overwrites the copy with other bytes, so its digest no longer matches the stored MD5. The
    // file still exists, so a mere check for existence would not lead to a new download.
    std::ofstream spoil(DiskPath(copy), std::ios::binary | std::ios::trunc);
    spoil << "changed";
  }
  Run([](PopUp&) { return static_cast<int>(IDC_FULIAOCHILD_CANCEL); }, accessory.get());
  EXPECT_TRUE(SameMainPictureDigest(MainPictureFileDigest(copy), files[0].cFileMD5));

  // The second's download fails: logged, the third still shown, and positions keep their files.
  std::filesystem::remove(DiskPath(AccessoryPicturePath(u"T-PIC3", files[1].cRelativePath)));
  const auto fetch = ObjectStorageMainPictureDownload();
  Run(
      [&](PopUp& popUp) {
        EXPECT_EQ(popUp.Origins().Ids(), (std::vector<long long>{files[0].ID, files[2].ID}));
        // Position 1 now shows the third file, since the second never reached the panel. Deleting
        // by its place in the stored list would remove the wrong one.
        popUp.SelectPictureForMenu(1);
        popUp.OnDeletePicture();
        EXPECT_EQ(popUp.Origins().Ids(), std::vector<long long>{files[0].ID});
        return static_cast<int>(IDC_FULIAOCHILD_CANCEL);
      },
      accessory.get(), IDCANCEL,
      [&](PopUp& popUp) {
        // Replaces the download for one key with a failure, reported as 0, and passes the others
        // to the real one. It is set before the dialog opens because the pictures are loaded then.
        popUp.SetTransfers(
            [&](const CString& folder, const CString& key, const CString& md5, long long id, HWND window) {
              return key == files[1].cRelativePath ? 0 : fetch(folder, key, md5, id, window);
            },
            UploadAccessoryPictureFile);
      });
  std::vector<long long> left;
  for (const auto& file : StoredFiles(accessory->ID)) left.push_back(file.ID);
  EXPECT_EQ(left, (std::vector<long long>{files[0].ID, files[1].ID})) << "the third, shown second, is gone";

  // Deleting the second of three shown deletes exactly its stored file.
  Run(
      [&](PopUp& popUp) {
        // Adds a third picture again, so that the next step starts from three stored files whose
        // IDs are read afresh.
        AddPictures(popUp, {three[2]});
        return 0;
      },
      accessory.get(), IDC_FULIAOCHILD_OK);
  const auto again = StoredFiles(accessory->ID);
  ASSERT_EQ(again.size(), 3u);
  Run(
      [&](PopUp& popUp) {
        EXPECT_EQ(popUp.GetPicturePanel().GetPictureCount(0), 3);
        AddPictures(popUp, {Picture("new.png", Qt::white)});
        // The panel holds stored 0, 1 and 2 and then the new picture. After position 1 is deleted
        // the new one has moved from 3 to 2, which is why 2 is selected next.
        popUp.SelectPictureForMenu(1);
        popUp.OnDeletePicture();
        // A new picture goes locally only.
        popUp.SelectPictureForMenu(2);
        popUp.OnDeletePicture();
        // The pop-up is cancelled, yet the stored file is gone afterwards: deleting a stored
        // picture takes effect at once and is not undone by cancelling.
        return static_cast<int>(IDC_FULIAOCHILD_CANCEL);
      },
      accessory.get());
  std::vector<long long> kept;
  for (const auto& file : StoredFiles(accessory->ID)) kept.push_back(file.ID);
  EXPECT_EQ(kept, (std::vector<long long>{again[0].ID, again[2].ID}));
}

TEST_F(FuliaoMgnE2eTest, ARefusedPolicyIsAFailedUploadAndTheAccessoryStaysSaved) {
  HttpsClient setup(Server());
  const CString picture = Picture("policy.png");
  // Makes the service refuse its next request for an upload policy. The accessory itself is saved
  // by a different request and is not touched by this.
  ASSERT_TRUE(setup.Call("POST", "/basic/test/next/reply", "path=/file/get/upload/url&mesg=拒绝").Ok());
  EXPECT_EQ(Run(
                [&](PopUp& popUp) {
                  Type(popUp, u"cFuliaoNo", u"T-POL1");
                  AddPictures(popUp, {picture});
                  return 0;
                },
                nullptr, IDC_FULIAOCHILD_OK),
            IDOK);
  // The dialog still ends with IDOK because the record was saved; only the message tells that the
  // picture is missing.
  EXPECT_TRUE(Tipped(u"文件上传失败！"));
  EXPECT_FALSE(Tipped(u"保存成功"));
  auto saved = Stored(u"T-POL1");
  ASSERT_NE(saved, nullptr);
  EXPECT_TRUE(StoredNames(saved->ID).empty());

  // The same after an update: the red tip, no success tip, the prompt still asks.
  CloseTips();
  // The prepared refusal was used up by the first save, so it is set again for the update.
  ASSERT_TRUE(setup.Call("POST", "/basic/test/next/reply", "path=/file/get/upload/url&mesg=拒绝").Ok());
  m_responder.AnswerMessageBoxContaining(u"是否更新到出入库记录？", IDNO);
  EXPECT_EQ(Run(
                [&](PopUp& popUp) {
                  AddPictures(popUp, {picture});
                  return 0;
                },
                saved.get(), IDC_FULIAOCHILD_OK),
            IDOK);
  EXPECT_TRUE(Tipped(u"图片上传失败"));
  EXPECT_FALSE(Tipped(u"保存辅料信息成功！"));
  // No answer left over means that the question about the stock records was asked even though the
  // upload had failed.
  EXPECT_EQ(m_responder.Pending(), 0u);
}

TEST_F(FuliaoMgnE2eTest, NumbersThatCannotNameAFolderAreRefusedBeforeAnythingIsSent) {
  for (const char16_t* number : {u"..", u"A/B", u"A\\B", u"C:1"}) {
    SCOPED_TRACE(CString(number).ToUtf8());
    CloseTips();
    ScopedRequestLog log;
    EXPECT_EQ(Run([&](PopUp& popUp) {
                Type(popUp, u"cFuliaoNo", number);
                // OK is sent from inside the lambda, because the dialog is expected to stay open
                // and must still be there for the checks. The lambda then returns the cancel
                // button to close it.
                popUp.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_FULIAOCHILD_OK, BN_CLICKED), 0);
                loom::testing::PumpEvents();
                EXPECT_TRUE(popUp.IsWindowVisible());
                EXPECT_EQ(Value(popUp, u"cFuliaoNo"), CString(number));
                return static_cast<int>(IDC_FULIAOCHILD_CANCEL);
              }),
              IDCANCEL);
    EXPECT_FALSE(TipTexts().empty());
    // The log starts anew for each number, so zero add requests shows that the refusal happened in
    // the pop-up and not at the service.
    EXPECT_EQ(log.Count("basic/material/add"), 0);
  }
}

TEST_F(FuliaoMgnE2eTest, TheSizeIsKeptOnlyByTheCloseBoxAndThePopUpOpensCentred) {
  // 取消 stores nothing.
  Run([&](PopUp& popUp) {
    popUp.SetWindowPos(nullptr, 0, 0, 700, 450, SWP_NOMOVE | SWP_NOZORDER);
    return static_cast<int>(IDC_FULIAOCHILD_CANCEL);
  });
  CString width;
  ReadIniString(u"CDlgFuliaoMgnChild", u"SizeW", width, PageHost().m_strDlgPosIniPath);
  EXPECT_EQ(width, CString());
  // The close box stores the size.
  m_responder.AnswerDialog(u"CDlgFuliaoMgnChild", 0, [](CWnd& window) {
    // Moves the window to 3, 4 as well as resizing it. The later check for a centred window can
    // then tell that the position is not restored, only the size.
    window.SetWindowPos(nullptr, 3, 4, 760, 480, SWP_NOZORDER);
    // Closes the dialog itself, so the answer is registered with button 0 and nothing is pressed
    // afterwards.
    window.SendMessage(WM_CLOSE);
    return 0;
  });
  {
    PopUp popUp(AfxGetMainWnd());
    EXPECT_EQ(popUp.DoModal(), IDCANCEL);
  }
  CString height;
  ReadIniString(u"CDlgFuliaoMgnChild", u"SizeW", width, PageHost().m_strDlgPosIniPath);
  ReadIniString(u"CDlgFuliaoMgnChild", u"SizeH", height, PageHost().m_strDlgPosIniPath);
  EXPECT_EQ(_wtoi(width), 760);
  EXPECT_EQ(_wtoi(height), 480);
  Run([&](PopUp& popUp) {
    CRect window, parent;
    popUp.GetWindowRect(&window);
    AfxGetMainWnd()->GetWindowRect(&parent);
    EXPECT_EQ(window.Width(), _wtoi(width));
    EXPECT_EQ(window.Height(), _wtoi(height));
    // One pixel is allowed because halving an odd width or height rounds.
    EXPECT_LE(std::abs(window.CenterPoint().x - parent.CenterPoint().x), 1);
    EXPECT_LE(std::abs(window.CenterPoint().y - parent.CenterPoint().y), 1);
    return static_cast<int>(IDC_FULIAOCHILD_CANCEL);
  });
}

// ---- the master -----------------------------------------------------------------------------------

class FuliaoMasterE2eTest : public FuliaoMgnE2eTest {
 protected:
  // As in the pop-up tests the frame is already open; this adds the page and waits for its
  // pictures, so that cells can be read at once.
  CDlgFuliaoMgn* Open() {
    auto* page = OpenPage<CDlgFuliaoMgn>(kFuliaoMgnFunction);
    if (page) PicturesDone(*page);
    return page;
  }
  static void PicturesDone(CDlgFuliaoMgn& page) {
    EXPECT_TRUE(WaitUntil([&] { return page.PictureWorkers().Running() == 0; }));
    loom::testing::PumpEvents();
  }
  static GridTableMap Rows(CDlgFuliaoMgn& page) {
    GridTableMap rows;
    page.Grid()->GetTableData(rows);
    return rows;
  }
  // Reads with at(), so a row without the number column throws instead of giving a blank entry.
  static std::vector<CString> Numbers(CDlgFuliaoMgn& page) {
    std::vector<CString> numbers;
    for (const auto& [key, row] : Rows(page)) numbers.push_back(row.at(u"cFuliaoNo").m_strText);
    return numbers;
  }
  // The index is the place in the table map and is used as the grid's row number, so both must run
  // in the same order. It becomes outdated once the page lists again.
  static int RowOf(CDlgFuliaoMgn& page, const CString& number) {
    int index = 0;
    for (const auto& [key, row] : Rows(page)) {
      if (row.at(u"cFuliaoNo").m_strText == number) return index;
      ++index;
    }
    return -1;
  }
  static CString Cell(CDlgFuliaoMgn& page, const CString& number, const char16_t* field) {
    for (const auto& [key, row] : Rows(page))
      if (row.at(u"cFuliaoNo").m_strText == number) return row.at(field).m_strText;
    return u"-";
  }
  // Sends the message that the grid gives its page for a double click. The cell record is a local,
  // which is fine because SendMessage returns only after it has been handled.
  static void DoubleClick(CDlgFuliaoMgn& page, int row) {
    GridCellRecord cell;
    cell.nRow = row;
    page.SendMessage(UM_GRID_DBLCLK, 0, reinterpret_cast<LPARAM>(&cell));
    loom::testing::PumpEvents();
  }
  static CString CachePath(const CString& number, const CString& name) {
    return PageHost().m_strDataRoot + u"\\用户文件\\订单\\辅料库\\" + number + u"\\图片文件\\" + name;
  }
};

TEST_F(FuliaoMasterE2eTest, TheWholeListComesWithItsPicturesAndTheSearchBoxNarrowsIt) {
  CDlgFuliaoMgn* page = Open();
  ASSERT_NE(page, nullptr);
  const auto numbers = Numbers(*page);
  // A lower bound, because other tests may have added accessories to the same service; the numbers
  // FL00001 to FL00012 are then looked for one by one.
  ASSERT_GE(numbers.size(), 12u);
  for (int i = 1; i <= 12; ++i) {
    CString number;
    number.Format(u"FL%05d", i);
    EXPECT_EQ(std::count(numbers.begin(), numbers.end(), number), 1) << number.ToUtf8();
  }
  EXPECT_EQ(Cell(*page, u"FL00001", u"cMainPic"), CachePath(u"FL00001", u"button.png"));
  const CString zipped = CachePath(u"FL00002", u"zipper.png");
  EXPECT_EQ(Cell(*page, u"FL00002", u"cMainPic"), zipped);
  EXPECT_EQ(QImage(QString::fromStdString(DiskPath(zipped).string())).width(), 8) << "the zip's picture, unpacked";
  EXPECT_EQ(Cell(*page, u"FL00003", u"cMainPic"), CString());
  CRect shown;
  page->GetWindowRect(&shown);
  page->SetWindowPos(nullptr, 0, 0, 1800, shown.Height(), SWP_NOMOVE | SWP_NOZORDER);
  loom::ui::testing::SaveScreenshot(*page, "accessory_master");
  page->SetWindowPos(nullptr, 0, 0, shown.Width(), shown.Height(), SWP_NOMOVE | SWP_NOZORDER);

  // Contains, case ignored; the request itself takes no filter.
  ScopedRequestLog log;
  page->SearchEdit().SetWindowText(u"fl0001");
  Click(*page, IDC_FULIAOMGN_QUERY);
  // FL00010 to FL00012 contain the typed text once case is ignored. FL00001 does not: after FL it
  // has four zeros before the 1, and the search text has three.
  EXPECT_EQ(Numbers(*page), (std::vector<CString>{u"FL00010", u"FL00011", u"FL00012"}));
  // The search text must not be in the request, which shows that the page filters the full list by
  // itself.
  EXPECT_EQ(log.Last("basic/material/list").find("fl0001"), std::string::npos);
  page->SearchEdit().SetWindowText(CString());
  Click(*page, IDC_FULIAOMGN_QUERY);
  EXPECT_EQ(Numbers(*page).size(), numbers.size());
}

TEST_F(FuliaoMasterE2eTest, ADoubleClickOnARowOpensThePopUpAndAnEditOfAnUnlistedIdOpensNone) {
  CDlgFuliaoMgn* page = Open();
  ASSERT_NE(page, nullptr);
  const int row = RowOf(*page, u"FL00002");
  ASSERT_GE(row, 0);
  CString opened;
  m_responder.AnswerDialog(u"CDlgFuliaoMgnChild", IDC_FULIAOCHILD_CANCEL, [&](CWnd& window) {
    auto& popUp = dynamic_cast<PopUp&>(window);
    // Records which accessory was opened. The expected picture paths use a made-up "x/" in front,
    // since the last part of a key alone decides the local file name.
    opened = popUp.Accessory().cFuliaoNo;
    // The zip-stored picture and "a#b.jpg" are both shown.
    EXPECT_EQ(PanelFiles(popUp), (std::vector<CString>{AccessoryPicturePath(u"FL00002", u"x/zipper.png"),
                                                       AccessoryPicturePath(u"FL00002", u"x/a#b.jpg")}));
    return 0;
  });
  page->Grid()->SelectRow(row);
  DoubleClick(*page, row);
  EXPECT_EQ(opened, CString(u"FL00002"));
  EXPECT_EQ(m_responder.Pending(), 0u);

  // Outside the rows: nothing.
  m_responder.AnswerDialog(u"CDlgFuliaoMgnChild", IDC_FULIAOCHILD_CANCEL);
  DoubleClick(*page, -1);
  EXPECT_EQ(m_responder.Pending(), 1u);
  // A row whose ID the list does not hold: "数据异常！", no pop-up.
  page->Grid()->SetCellText(u"999999", row, u"ID");
  page->OnEdit();
  EXPECT_TRUE(Tipped(u"数据异常！"));
  EXPECT_EQ(m_responder.Pending(), 1u);
}

TEST_F(FuliaoMasterE2eTest, ADeleteAsksNamesTheRefusedNumberAndListsAgain) {
  for (const char16_t* number : {u"T-DEL1", u"T-DEL2", u"T-DEL3"}) NewAccessory(number, u"删除测试");
  CDlgFuliaoMgn* page = Open();
  ASSERT_NE(page, nullptr);
  // The row indexes are taken once and used for both attempts, which works because the delete
  // answered with No leaves the list as it is.
  std::vector<int> rows;
  for (const char16_t* number : {u"T-DEL1", u"T-DEL2", u"T-DEL3"}) rows.push_back(RowOf(*page, number));
  // No: nothing goes.
  page->Grid()->SetCheckedRows(rows, TRUE);
  m_responder.AnswerMessageBoxContaining(u"是否删除选中的数据?", IDNO);
  page->OnDelete();
  EXPECT_NE(Stored(u"T-DEL1"), nullptr);

  HttpsClient setup(Server());
  // One refusal is prepared, and it meets the first delete request. T-DEL1 stays while the other
  // two go, so the rows are deleted one by one and a failure does not stop the rest.
  ASSERT_TRUE(setup.Call("POST", "/basic/test/next/reply", "path=/basic/material/delete&mesg=拒绝").Ok());
  page->Grid()->SetCheckedRows(rows, TRUE);
  m_responder.AnswerMessageBoxContaining(u"是否删除选中的数据?", IDYES);
  page->OnDelete();
  EXPECT_EQ(m_responder.Pending(), 0u);
  EXPECT_TRUE(Tipped(u"以下辅料删除失败：T-DEL1"));
  EXPECT_NE(Stored(u"T-DEL1"), nullptr);
  EXPECT_EQ(Stored(u"T-DEL2"), nullptr);
  EXPECT_EQ(Stored(u"T-DEL3"), nullptr);
  // Read from the page and not from the service, to show that the list was fetched again after a
  // partly failed delete.
  const auto numbers = Numbers(*page);
  EXPECT_EQ(std::count(numbers.begin(), numbers.end(), CString(u"T-DEL1")), 1);
  EXPECT_EQ(std::count(numbers.begin(), numbers.end(), CString(u"T-DEL2")), 0) << "listed again";
}

TEST_F(FuliaoMasterE2eTest, ContinueAddingListsAgainWhileThePopUpStaysOpenAndStartsWithoutPictures) {
  CDlgFuliaoMgn* page = Open();
  ASSERT_NE(page, nullptr);
  const size_t before = Numbers(*page).size();
  const CString picture = Picture("next.png");
  m_responder.AnswerDialog(u"CDlgFuliaoMgnChild", IDC_FULIAOCHILD_CANCEL, [&](CWnd& window) {
    auto& popUp = dynamic_cast<PopUp&>(window);
    Type(popUp, u"cFuliaoNo", u"T-CONT1");
    AddPictures(popUp, {picture});
    popUp.OnContinueAdd();
    EXPECT_TRUE(popUp.IsWindowVisible());
    // Counted while the pop-up is still open, so the page lists again on each continued add and
    // not just when the dialog closes.
    EXPECT_EQ(Numbers(*page).size(), before + 1);
    EXPECT_EQ(Value(popUp, u"cFuliaoNo"), CString());
    EXPECT_EQ(popUp.GetPicturePanel().GetPictureCount(0), 0) << "the next accessory starts without pictures";
    Type(popUp, u"cFuliaoNo", u"T-CONT2");
    popUp.OnContinueAdd();
    return 0;
  });
  page->OnAdd();
  EXPECT_EQ(StoredNames(Stored(u"T-CONT1")->ID).size(), 1u);
  // The second accessory has no stored picture, so the one chosen for T-CONT1 was not uploaded
  // again for it.
  EXPECT_TRUE(StoredNames(Stored(u"T-CONT2")->ID).empty());
  EXPECT_EQ(Numbers(*page).size(), before + 2);
}

TEST_F(FuliaoMasterE2eTest, AStoppedServiceGivesAnEmptyListAndASaveKeepsThePopUpsInput) {
  CDlgFuliaoMgn* page = Open();
  ASSERT_NE(page, nullptr);
  // Points the requests at a port where no service is expected, and the list must then be empty
  // instead of keeping the old rows.
  UsePort(1);
  page->QueryRecords();
  PicturesDone(*page);
  EXPECT_TRUE(Numbers(*page).empty());
  UsePort(Server().Port());
  m_responder.AnswerDialog(u"CDlgFuliaoMgnChild", IDC_FULIAOCHILD_CANCEL, [&](CWnd& window) {
    auto& popUp = dynamic_cast<PopUp&>(window);
    Type(popUp, u"cFuliaoNo", u"T-STOP1");
    Type(popUp, u"cName", u"停服");
    // Switched inside the lambda, after the pop-up has opened normally, so that it is the save
    // which fails.
    UsePort(1);
    popUp.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_FULIAOCHILD_OK, BN_CLICKED), 0);
    loom::testing::PumpEvents();
    EXPECT_TRUE(popUp.IsWindowVisible());
    EXPECT_FALSE(popUp.IsSaved());
    // The typed values must still be in the grid, so that the user can save again once the service
    // is back.
    EXPECT_EQ(Value(popUp, u"cFuliaoNo"), CString(u"T-STOP1"));
    EXPECT_EQ(Value(popUp, u"cName"), CString(u"停服"));
    return 0;
  });
  page->OnAdd();
  // The port goes back before the lookup. Against the stopped service a missing record would prove
  // nothing, as nothing could be found at all.
  UsePort(Server().Port());
  EXPECT_EQ(Stored(u"T-STOP1"), nullptr);
}

}  // namespace
