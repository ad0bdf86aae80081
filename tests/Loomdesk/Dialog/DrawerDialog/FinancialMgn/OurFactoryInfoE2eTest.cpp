// 基础信息 against loomserve: the profile loaded and saved, the unit's piece count, the picture's
// checks, menu and removal, the upload under the factory's Welcome folder, a refused save and a
// failed upload, and the frame's command with its title.
#include <gtest/gtest.h>

#include <QImage>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "DBFaDanFang.h"
#include "DlgOurFactoryInfo.h"
#include "DlgWelcome.h"
#include "FileHelpers.h"
#include "FileTransForHttp.h"
#include "FinancialMgnPages.h"
#include "HttpHelpers.h"
#include "HttpUrl.h"
#include "PageE2eTest.h"
#include "StandardResult.h"
#include "TempFolder.h"

namespace {

using Dialog = CDlgOurFactoryInfo;

// The tests start from one known profile that SetUp stores through the service, so they do not
// depend on the order they run in. Modal dialogs, menus and file choosers are answered by the
// responder, which has to be given its answer before the step that opens them.
class OurFactoryInfoE2eTest : public PageE2eTest {
 protected:
  void SetUp() override {
    PageE2eTest::SetUp();
    RegisterFinancialMgnPages();
    // A known profile: 元/件 without a piece count.
    CDBFactoryListData profile;
    // Read before it is changed, so that the update sends the fields not named below as the
    // service holds them. A fatal failure here makes GoogleTest skip the test body.
    ASSERT_TRUE(profile.RequestInfo());
    profile.cName = u"演示针织厂";
    profile.cContactPerson = u"王经理";
    profile.cContactPhone = u"13800000000";
    profile.cGxName = u"横机,套口";
    profile.cUnit = u"元/件";
    // The dialog refuses to save 元/件 with an empty count, so a test that wants its save to pass
    // this check has to choose a unit first.
    profile.cUnitNum = u"";
    profile.bCustomWelcomePic = 0;
    profile.cCusWelcomePic = u"";
    ASSERT_TRUE(profile.RequestUpdate());
  }

  // The dialog run modally: `act` works it (it may close it); cancelled when still open.
  INT_PTR Run(const std::function<void(Dialog&)>& act) {
    // Handed over before DoModal, which does not return until the dialog is closed. A save that
    // succeeds inside `act` ends the dialog with IDOK, so the result tells a completed save from a
    // dialog that was still open and got IDCANCEL. `act` is captured by reference, which is fine
    // because Run is still on the stack meanwhile.
    m_responder.AnswerDialog(u"CDlgOurFactoryInfo", IDCANCEL, [&](CWnd& wnd) {
      if (auto* dialog = dynamic_cast<Dialog*>(&wnd)) act(*dialog);
      return 0;
    });
    Dialog dialog(nullptr);
    return dialog.DoModal();
  }
  static CString Text(CWnd& wnd) {
    CString text;
    wnd.GetWindowText(text);
    return text;
  }
  static CString ListText(CBCGPComboBox& list) {
    CString text;
    // GetCurSel is negative when nothing is chosen; the text then stays empty.
    if (list.GetCurSel() >= 0) list.GetLBText(list.GetCurSel(), text);
    return text;
  }
  static void ChooseUnit(Dialog& dialog, const char16_t* unit) {
    dialog.m_comboUnit.SetCurSel(dialog.m_comboUnit.FindStringExact(-1, unit));
    // SetCurSel sends no CBN_SELCHANGE, so the notification is sent by hand. Without it the dialog
    // would not learn of the new unit and the piece count would stay as it was.
    dialog.SendMessage(WM_COMMAND, MAKEWPARAM(Dialog::IDC_OF_UNIT, CBN_SELCHANGE),
                       reinterpret_cast<LPARAM>(dialog.m_comboUnit.GetSafeHwnd()));
  }
  static void Save(Dialog& dialog) { dialog.SendMessage(WM_COMMAND, MAKEWPARAM(Dialog::IDC_OF_SAVE, BN_CLICKED), 0); }
  // The profile the service holds now.
  static std::unique_ptr<CDBFactoryListData> Stored() {
    auto profile = std::make_unique<CDBFactoryListData>();
    EXPECT_TRUE(profile->RequestInfo());
    return profile;
  }
  // A PNG of the name under the test's folder, grown to `bytes` when given (the picture stays readable).
  CString Picture(const std::string& name, std::uintmax_t bytes = 0) {
    const std::filesystem::path path = m_files.Disk(name.c_str());
    QImage image(40, 30, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    EXPECT_TRUE(image.save(QString::fromStdString(path.string()), "PNG"));
    // `bytes` has to exceed the size of the encoded PNG, since a smaller number would cut the
    // picture off. Growing adds bytes behind the image data, so a 40 by 30 picture can reach the
    // size limit.
    if (bytes) std::filesystem::resize_file(path, bytes);
    return CString::FromUtf8(path.string());
  }
  // Makes the service refuse its next request for `path` with `mesg`, so it is called right before
  // the action that should fail. The ASSERT leaves this helper alone; the calling test goes on.
  void NextReply(const char16_t* path, const char16_t* mesg) {
    std::unique_ptr<CStandardResult> set(HttpGetResult(
        u"/basic/test/next/reply", HttpQueryParam(u"path", CString(path)) + HttpQueryParam(u"mesg", mesg), FALSE, u""));
    ASSERT_TRUE(set && set->IsSuccess());
  }

  TempFolder m_files;
};

TEST_F(OurFactoryInfoE2eTest, TheProfileLoadsAndAMissingPieceCountIsCompletedByTheUnit) {
  ASSERT_TRUE(OpenFrame());
  const INT_PTR result = Run([&](Dialog& dialog) {
    EXPECT_EQ(Text(dialog.m_editName), CString(u"演示针织厂"));
    EXPECT_EQ(Text(dialog.m_editContact), CString(u"王经理"));
    EXPECT_EQ(Text(dialog.m_editPhone), CString(u"13800000000"));
    EXPECT_EQ(Text(dialog.m_editProcesses), CString(u"横机,套口"));
    EXPECT_EQ(ListText(dialog.m_comboUnit), CString(u"元/件"));
    EXPECT_FALSE(dialog.m_comboCount.IsWindowEnabled());
    // The piece count stays in view, so that it can be completed.
    EXPECT_TRUE(dialog.m_comboCount.IsWindowVisible());
    EXPECT_TRUE(dialog.GetDlgItem(Dialog::IDC_OF_COUNT_LABEL)->IsWindowVisible());
    EXPECT_FALSE(dialog.m_linkVideo.IsWindowVisible());
    // The stored profile has no count and the count list is disabled, so this save has to stop
    // with the tip and leave the dialog open for the steps below.
    Save(dialog);
    EXPECT_EQ(LastTip(), CString(u"件数不能为空!"));
    EXPECT_TRUE(dialog.IsWindowVisible());
    const struct {
      const char16_t* unit;
      const char16_t* count;
      BOOL enabled;
    } units[] = {{u"元/打", u"12", TRUE}, {u"元/包", u"10", TRUE}, {u"元/件", u"1", FALSE}};
    // Choosing a unit sets its default count. 元/件 comes last, so the list has been enabled by 元/打
    // and 元/包 before it must go back to 1 and be disabled.
    for (const auto& u : units) {
      ChooseUnit(dialog, u.unit);
      EXPECT_EQ(ListText(dialog.m_comboCount), CString(u.count)) << CString(u.unit).ToUtf8();
      EXPECT_EQ(dialog.m_comboCount.IsWindowEnabled(), u.enabled) << CString(u.unit).ToUtf8();
    }
    ChooseUnit(dialog, u"元/打");
    // Chosen after the unit, because a change of unit resets the count. 元/打 has just set 12, so
    // the 20 found in the service afterwards is the chosen count and not the default.
    dialog.m_comboCount.SetCurSel(dialog.m_comboCount.FindStringExact(-1, u"20"));
    dialog.m_editName.SetWindowText(u"新名针织厂");
    loom::ui::testing::SaveScreenshot(dialog, "factory_profile");
    Save(dialog);
  });
  EXPECT_EQ(result, IDOK);
  const auto stored = Stored();
  EXPECT_EQ(stored->cName, CString(u"新名针织厂"));
  EXPECT_EQ(stored->cUnit, CString(u"元/打"));
  EXPECT_EQ(stored->cUnitNum, CString(u"20"));
  // The program's own copy of the profile has to follow the save as well as the service's.
  EXPECT_EQ(theApp().m_ownFactory.cName, CString(u"新名针织厂"));
}

TEST_F(OurFactoryInfoE2eTest, AnEmptyFieldStopsTheSaveWithItsTip) {
  const struct {
    UINT control;
    const char16_t* tip;
  } cases[] = {{Dialog::IDC_OF_NAME, u"工厂信息不能为空!"},
               {Dialog::IDC_OF_CONTACT, u"联系人不能为空!"},
               {Dialog::IDC_OF_PHONE, u"联系人电话不能为空!"},
               {Dialog::IDC_OF_PROCESSES, u"承制工序不能为空!"}};
  ASSERT_TRUE(OpenFrame());
  for (const auto& c : cases) {
    // A new dialog for each case loads the full profile again, so one field at a time is empty.
    // The unit is set to 元/包 first, so that the missing piece count cannot be what stops the save.
    const INT_PTR result = Run([&](Dialog& dialog) {
      ChooseUnit(dialog, u"元/包");
      dialog.SetDlgItemText(static_cast<int>(c.control), u"");
      Save(dialog);
      EXPECT_EQ(LastTip(), CString(c.tip));
    });
    EXPECT_EQ(result, IDCANCEL);
  }
  // The runs above all chose 元/包, so finding 元/件 here shows that no stopped save reached the
  // service.
  EXPECT_EQ(Stored()->cUnit, CString(u"元/件"));
}

TEST_F(OurFactoryInfoE2eTest, APictureIsCheckedByNameAndSizeAndOfferedByTheMenu) {
  ASSERT_TRUE(OpenFrame());
  // 96 letters and ".png" make 100 characters, the longest name that is taken; 97 letters make 101
  // and are refused. For the size, 31457280 bytes (30 × 1024 × 1024) is already too much and one
  // byte less is taken.
  const CString name100 = Picture(std::string(96, 'a') + ".png");
  const CString name101 = Picture(std::string(97, 'b') + ".png");
  const CString below = Picture("below.png", 31457279);
  const CString limit = Picture("limit.png", 31457280);
  Run([&](Dialog& dialog) {
    CRect panel;
    dialog.m_dlgPic.GetWindowRect(&panel);
    // WM_CONTEXTMENU carries screen coordinates and GetWindowRect gives them, so the point needs
    // no conversion.
    const CPoint inside = panel.CenterPoint();
    // The empty panel: 添加 only; a click on it opens the add dialog.
    m_responder.AnswerMenu(0);
    dialog.SendMessage(WM_CONTEXTMENU, reinterpret_cast<WPARAM>(dialog.m_dlgPic.GetSafeHwnd()),
                       MAKELPARAM(inside.x, inside.y));
    ASSERT_FALSE(m_responder.Shown().empty());
    EXPECT_EQ(m_responder.Shown().back().menuItems,
              (std::vector<std::pair<UINT, CString>>{{Dialog::ID_OF_ADD_PICTURE, u"添加"}}));
    const struct {
      CString path;
      bool taken;
      CString tip;
    } files[] = {{name101, false, u"有文件名长度超过100，添加失败！"},
                 {limit, false, limit + u" 图片文件过大，添加失败！"},
                 {name100, true, u""},
                 {below, true, u""}};
    for (const auto& f : files) {
      SCOPED_TRACE(f.path.ToUtf8());
      CloseTips();
      // Empties the panel again. Without it the picture taken in the third case would still be
      // there in the fourth, and a count of 1 would prove nothing about the new file.
      dialog.SendMessage(WM_COMMAND, Dialog::ID_OF_DELETE_PICTURE, 0);
      m_responder.AnswerFileDialog({f.path});
      dialog.SendMessage(UM_PICTURE_PANEL_CLICK, 0, 0);
      EXPECT_EQ(dialog.m_dlgPic.GetPictureCount(0), f.taken ? 1 : 0);
      // A file that is taken raises no tip, so the expected text is empty; the tips were closed
      // above to keep an earlier case's text out.
      EXPECT_EQ(LastTip(), f.tip);
      if (f.taken) {
        EXPECT_EQ(dialog.m_strPicName, GetFileNameFromPath(f.path));
      }
    }
    // With a picture: 删除 only.
    m_responder.AnswerMenu(0);
    dialog.SendMessage(WM_CONTEXTMENU, reinterpret_cast<WPARAM>(dialog.m_dlgPic.GetSafeHwnd()),
                       MAKELPARAM(inside.x, inside.y));
    EXPECT_EQ(m_responder.Shown().back().menuItems,
              (std::vector<std::pair<UINT, CString>>{{Dialog::ID_OF_DELETE_PICTURE, u"删除"}}));
  });
}

TEST_F(OurFactoryInfoE2eTest, ASavedPictureIsUploadedUnderWelcomeAndARemovedOneClearsTheProfile) {
  ASSERT_TRUE(OpenFrame());
  const CString picture = Picture("welcome1.png");
  EXPECT_EQ(Run([&](Dialog& dialog) {
              ChooseUnit(dialog, u"元/包");
              dialog.AddPictureFile(picture);
              Save(dialog);
            }),
            IDOK);
  auto stored = Stored();
  EXPECT_EQ(stored->bCustomWelcomePic, 1);
  EXPECT_EQ(stored->cCusWelcomePic, CString(u"welcome1.png"));
  // The object is under the factory's Welcome folder.
  CFileTransForHttp transfer;
  const CString key = ourfactory::WelcomePictureKey(transfer.GetRootFolder(), transfer.GetEnvFolder(),
                                                    theApp().g_factoryCode, u"welcome1.png");
  // A folder apart from m_files, which holds the original under the same name, so the file
  // compared below can only come from the download. It arrives under its bare name, without the
  // folders of the key.
  TempFolder fetched;
  ASSERT_EQ(transfer.DownloadFile(CString::FromUtf8(fetched.Path().string()), {{key, CString()}}, nullptr, {{key, 0}}),
            1);
  EXPECT_EQ(std::filesystem::file_size(fetched.Path() / "welcome1.png"), std::filesystem::file_size(DiskPath(picture)));

  // Opened again: the picture is fetched into the welcome folder and shown; saved unchanged it stays.
  const CString local = WelcomeFolder(theApp().m_strDataRoot, theApp().g_factoryCode) + u"welcome1.png";
  // No unit is chosen here: the first run stored 元/包 with its count, so the loaded profile passes
  // the checks as it is.
  EXPECT_EQ(Run([&](Dialog& dialog) {
              EXPECT_EQ(dialog.m_dlgPic.GetPictureCount(0), 1);
              Save(dialog);
            }),
            IDOK);
  EXPECT_TRUE(std::filesystem::exists(DiskPath(local)));
  // Where the welcome splash looks for it.
  EXPECT_EQ(WelcomePicturePath(theApp().m_strDataRoot, theApp().g_factoryCode, *Stored()), local);
  EXPECT_EQ(Stored()->cCusWelcomePic, CString(u"welcome1.png"));
  // Removed and saved: 0 and "".
  EXPECT_EQ(Run([&](Dialog& dialog) {
              dialog.SendMessage(WM_COMMAND, Dialog::ID_OF_DELETE_PICTURE, 0);
              Save(dialog);
            }),
            IDOK);
  stored = Stored();
  EXPECT_EQ(stored->bCustomWelcomePic, 0);
  EXPECT_EQ(stored->cCusWelcomePic, CString());
}

TEST_F(OurFactoryInfoE2eTest, ARefusedSaveKeepsTheEditsAndAFailedUploadStillCloses) {
  ASSERT_TRUE(OpenFrame());
  EXPECT_EQ(Run([&](Dialog& dialog) {
              ChooseUnit(dialog, u"元/包");
              dialog.m_editName.SetWindowText(u"拒绝之后");
              // Set once the dialog is open and filled, so that the refusal meets the save and
              // nothing before it.
              NextReply(u"/basic/factory/update", u"测试拒绝");
              Save(dialog);
              EXPECT_EQ(LastTip(), CString(u"保存失败!"));
              EXPECT_TRUE(dialog.IsWindowVisible());
              EXPECT_EQ(Text(dialog.m_editName), CString(u"拒绝之后"));
            }),
            IDCANCEL);
  // Read from the service again: the refused name is in the dialog's edit box and nowhere in the
  // stored profile.
  EXPECT_EQ(Stored()->cName, CString(u"演示针织厂"));

  const CString picture = Picture("welcome2.png");
  EXPECT_EQ(Run([&](Dialog& dialog) {
              ChooseUnit(dialog, u"元/包");
              dialog.AddPictureFile(picture);
              // This time the request for the upload address is refused and the profile update is
              // not. The failure is told by a tip, yet the dialog still ends with IDOK and the new
              // picture name stays in the profile.
              NextReply(u"/file/get/upload/url", u"测试拒绝");
              Save(dialog);
              EXPECT_EQ(LastTip(), CString(u"图片上传失败"));
            }),
            IDOK);
  EXPECT_EQ(Stored()->cCusWelcomePic, CString(u"welcome2.png"));  // the profile is saved
}

TEST_F(OurFactoryInfoE2eTest, TheFramesCommandRunsTheDialogAndRetitlesAfterASave) {
  ASSERT_TRUE(OpenFrame());
  // Run is not used because the frame creates the dialog itself; the responder finds it by its
  // class name.
  m_responder.AnswerDialog(u"CDlgOurFactoryInfo", IDCANCEL, [&](CWnd& wnd) {
    // A cast to a reference throws when the type is wrong, so another dialog under this name could
    // not pass unnoticed.
    auto& dialog = dynamic_cast<Dialog&>(wnd);
    ChooseUnit(dialog, u"元/打");
    dialog.m_editName.SetWindowText(u"标题针织厂");
    Save(dialog);
    return 0;
  });
  // SendMessage returns after the modal dialog has closed, so the title can be read at once.
  m_frame->SendMessage(WM_COMMAND, 33272, 0);
  CString title;
  m_frame->GetWindowText(title);
  // The title has to begin with the factory's name; what follows it is left open here.
  EXPECT_EQ(title.Find(u"标题针织厂"), 0) << title.ToUtf8();
  // Cancelled: the title stays.
  m_responder.AnswerDialog(u"CDlgOurFactoryInfo", IDCANCEL);
  m_frame->SendMessage(WM_COMMAND, 33272, 0);
  CString again;
  m_frame->GetWindowText(again);
  EXPECT_EQ(again, title);
}

}  // namespace
