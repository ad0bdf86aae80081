#include "UiSetup.h"

#include <glog/logging.h>

#include <QApplication>
#include <QFont>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>
#include <memory>

#include "GdiQt.h"

namespace loom::ui {

const char* UiFontFamily() {
  static const QByteArray family = CjkFontFamily().toUtf8();
  return family.constData();
}

void SetUpFonts() {
  // The Windows faces that dialogs and controls name resolve to the CJK font
  // for Qt's own widgets too.
  static const char* const faces[] = {"MS Shell Dlg",    "MS Shell Dlg 2",     "MS Sans Serif", "Tahoma",  "Segoe UI",
                                      "Microsoft YaHei", "Microsoft YaHei UI", "SimSun",        "NSimSun", "SimHei"};
  for (const char* face : faces) QFont::insertSubstitution(QString::fromLatin1(face), CjkFontFamily());
  for (const QString& face : {QStringLiteral("宋体"), QStringLiteral("新宋体"), QStringLiteral("微软雅黑"),
                              QStringLiteral("黑体"), QStringLiteral("楷体")}) {
    QFont::insertSubstitution(face, CjkFontFamily());
  }
  // The program's dialogs use a 9-point face (12 pixels at 96 dpi).
  QFont font(CjkFontFamily());
  font.setPixelSize(12);
  QApplication::setFont(font);
}

namespace {

// Texts of Qt's widgets that its Chinese catalogue lacks (the file list's type column).
class MissingQtTexts : public QTranslator {
 public:
  using QTranslator::QTranslator;
  bool isEmpty() const override { return false; }
  QString translate(const char* context, const char* sourceText, const char*, int) const override {
    if (!context || !sourceText || qstrcmp(context, "QAbstractFileIconProvider") != 0) return QString();
    static const std::pair<const char*, const char16_t*> texts[] = {
        {"Folder", u"文件夹"}, {"Drive", u"驱动器"}, {"Shortcut", u"快捷方式"}, {"Unknown", u"未知"}};
    for (const auto& [english, chinese] : texts) {
      if (qstrcmp(sourceText, english) == 0) return QString::fromUtf16(chinese);
    }
    return QString();
  }
};

}  // namespace

bool SetUpTranslations() {
  static QTranslator* installed = nullptr;  // owned by the application object
  if (installed) return true;
  if (!qApp) return false;
  // Month and day names, dates and sizes in Qt's widgets (calendars, file lists).
  QLocale::setDefault(QLocale(QLocale::Chinese, QLocale::China));
  if (static bool supplemented = false; !supplemented) {
    supplemented = QCoreApplication::installTranslator(new MissingQtTexts(qApp));
  }
  auto translator = std::make_unique<QTranslator>(qApp);
  const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
  // The program speaks Chinese whatever the machine's language: Qt's own dialogs too.
  if (!translator->load(QStringLiteral("qt_zh_CN"), folder) || !QCoreApplication::installTranslator(translator.get())) {
    LOG(WARNING) << "Qt's Chinese translations not found in " << folder.toStdString()
                 << ": its own dialogs stay in English";
    return false;
  }
  installed = translator.release();
  return true;
}

}  // namespace loom::ui
