/*
 * Builds the preview and designer dialogs in code. In the preview, paging and zooming go through
 * ShowPage and SetZoom, which clamp the new value and then call Refresh to render the page again
 * and update the position and buttons. The designer keeps a template path and a sample text;
 * either open button replaces one of them and calls Load, which rebuilds the tree, the list of
 * missing bindings and the status line from scratch.
 */
#include "ReportWindows.h"

#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QScrollArea>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace loomreport {
namespace {

constexpr double kScreenDpi = 96.0;

// The row has no parent widget yet when buttons are added; they get their parent once the row
// joins the window's layout. The object name lets code find the button without relying on its
// caption.
QPushButton* AddButton(QHBoxLayout* row, const QString& text, const QString& name) {
  auto* button = new QPushButton(text);  // owned by the layout's widget
  button->setObjectName(name);
  row->addWidget(button);
  return button;
}

// There is no default case, so a compiler can warn when a new kind is not handled here. Lines and
// boxes have no content to show.
QString ElementSummary(const Element& element) {
  switch (element.kind) {
    case ElementKind::Text:
      return element.content;
    case ElementKind::Image:
      return QStringLiteral("图片 %1").arg(element.content);
    case ElementKind::Code128:
      return QStringLiteral("Code 128 %1").arg(element.content);
    case ElementKind::QRCode:
      return QStringLiteral("二维码 %1").arg(element.content);
    case ElementKind::PageNumber:
      return element.content;
    case ElementKind::Line:
    case ElementKind::Box:
      return {};
    case ElementKind::Unknown:
      return QStringLiteral("（未知元素，不打印）");
  }
  return {};
}

}  // namespace

PreviewWindow::PreviewWindow(ReportDocument document, const QString& title, QWidget* parent)
    : QDialog(parent), m_document(std::move(document)) {
  setWindowTitle(title.isEmpty() ? QStringLiteral("打印预览") : title);
  // What a caller outside the library can read of the preview.
  setProperty("pageCount", m_document.PageCount());
  // The layout pointer is followed without a check, so the document must come with its template.
  setProperty("landscape", m_document.layout->landscape);
  auto* layout = new QVBoxLayout(this);
  auto* bar = new QHBoxLayout;
  m_previous = AddButton(bar, QStringLiteral("上一页"), QStringLiteral("previous"));
  m_next = AddButton(bar, QStringLiteral("下一页"), QStringLiteral("next"));
  m_position = new QLabel;
  m_position->setObjectName(QStringLiteral("position"));
  bar->addWidget(m_position);
  QPushButton* zoomIn = AddButton(bar, QStringLiteral("放大"), QStringLiteral("zoomIn"));
  QPushButton* zoomOut = AddButton(bar, QStringLiteral("缩小"), QStringLiteral("zoomOut"));
  bar->addStretch();
  QPushButton* close = AddButton(bar, QStringLiteral("关闭"), QStringLiteral("close"));
  layout->addLayout(bar);
  // Kept so that OfferPrinting can insert its widgets into the finished bar later.
  m_bar = bar;
  auto* scroll = new QScrollArea;
  scroll->setAlignment(Qt::AlignCenter);
  scroll->setBackgroundRole(QPalette::Dark);
  m_picture = new QLabel;
  scroll->setWidget(m_picture);
  layout->addWidget(scroll, 1);
  connect(m_previous, &QPushButton::clicked, this, [this] { ShowPage(m_page - 1); });
  connect(m_next, &QPushButton::clicked, this, [this] { ShowPage(m_page + 1); });
  connect(zoomIn, &QPushButton::clicked, this, [this] { SetZoom(m_zoom * 1.25); });
  connect(zoomOut, &QPushButton::clicked, this, [this] { SetZoom(m_zoom / 1.25); });
  connect(close, &QPushButton::clicked, this, &QDialog::reject);
  resize(900, 720);
  // Must stay last: SetZoom calls Refresh, which uses the picture, the position label and both
  // paging buttons. It also draws the first page.
  SetZoom(0.8);
}

void PreviewWindow::OfferPrinting(const QStringList& printers, const QString& printer) {
  // Only the first call has an effect; a second one would add another list and button.
  if (m_printers) return;
  m_strOfferedPrinter = printer;
  m_printers = new QComboBox;
  m_printers->setObjectName(QStringLiteral("printer"));
  m_printers->addItems(printers);
  // The printer has to be in the list before it is chosen, because setCurrentText on a list that
  // cannot be edited selects only an existing entry.
  if (!printer.isEmpty() && !printers.contains(printer)) m_printers->addItem(printer);
  if (!printer.isEmpty()) m_printers->setCurrentText(printer);
  // The bar holds seven items here, counting the label and the stretch, so 关闭 is at index 6. The
  // list goes in at 6 and the print button at 7, which pushes 关闭 to 8.
  const int before = m_bar->count() - 1;  // before 关闭
  m_bar->insertWidget(before, m_printers);
  auto* print = new QPushButton(QStringLiteral("打印"));
  print->setObjectName(QStringLiteral("print"));
  m_bar->insertWidget(before + 1, print);
  connect(print, &QPushButton::clicked, this, [this] {
    // Set before accept closes the dialog, so the caller finds it when the dialog returns. Closing
    // by 关闭 goes through reject and leaves it false.
    m_bPrintAsked = true;
    accept();
  });
}

QString PreviewWindow::ChosenPrinter() const { return m_printers ? m_printers->currentText() : m_strOfferedPrinter; }

void PreviewWindow::ShowPage(int index) {
  // With 3 pages an index of 5 becomes 2. The inner max keeps the upper bound at 0 for a document
  // without pages, as std::clamp needs bounds in order.
  m_page = std::clamp(index, 0, std::max(0, PageCount() - 1));
  Refresh();
}

void PreviewWindow::SetZoom(double zoom) {
  // The clamped value is the one stored, so steps are not always reversible: 3.5 enlarged gives
  // 4.0 instead of 4.375, and one step back gives 3.2.
  m_zoom = std::clamp(zoom, 0.25, 4.0);
  Refresh();
}

void PreviewWindow::Refresh() {
  // Zoom changes the resolution instead of stretching a finished picture, so text stays sharp. At
  // 0.8 the page is rendered at 76.8 dots per inch.
  const QImage page = RenderPageImage(m_document, m_page, kScreenDpi * m_zoom);
  m_picture->setPixmap(QPixmap::fromImage(page));
  // The scroll area does not resize its widget by itself, so the label must take the picture's
  // size for the scroll bars to fit.
  m_picture->resize(page.size());
  m_position->setText(QStringLiteral("第%1页 / 共%2页  %3%")
                          .arg(m_page + 1)
                          .arg(PageCount())
                          .arg(static_cast<int>(m_zoom * 100 + 0.5)));
  m_previous->setEnabled(m_page > 0);
  m_next->setEnabled(m_page + 1 < PageCount());
}

DesignerWindow::DesignerWindow(QWidget* parent) : QDialog(parent) {
  setWindowTitle(QStringLiteral("单据设计器"));
  auto* layout = new QVBoxLayout(this);
  auto* bar = new QHBoxLayout;
  QPushButton* open = AddButton(bar, QStringLiteral("打开模板…"), QStringLiteral("openTemplate"));
  QPushButton* sample = AddButton(bar, QStringLiteral("打开样本数据…"), QStringLiteral("openSample"));
  bar->addStretch();
  QPushButton* close = AddButton(bar, QStringLiteral("关闭"), QStringLiteral("close"));
  layout->addLayout(bar);
  m_tree = new QTreeWidget;
  m_tree->setHeaderLabels({QStringLiteral("带区 / 元素"), QStringLiteral("内容"), QStringLiteral("绑定")});
  m_tree->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
  layout->addWidget(m_tree, 1);
  m_status = new QLabel(QStringLiteral("未打开模板"));
  layout->addWidget(m_status);
  connect(open, &QPushButton::clicked, this, [this] {
    const QString path =
        QFileDialog::getOpenFileName(this, QStringLiteral("打开模板"), {}, QStringLiteral("模板 (*.repx)"));
    // The sample opened earlier is kept and checked against the new template. The result is not
    // needed here, since Load puts a failure's reason in the status label.
    if (!path.isEmpty()) Load(path, m_sample);
  });
  connect(sample, &QPushButton::clicked, this, [this] {
    const QString path =
        QFileDialog::getOpenFileName(this, QStringLiteral("打开样本数据"), {}, QStringLiteral("XML (*.xml)"));
    QFile file(path);
    // An empty path means the file dialog was cancelled, and the window then stays as it is.
    if (!path.isEmpty() && file.open(QIODevice::ReadOnly)) Load(m_templatePath, QString::fromUtf8(file.readAll()));
  });
  connect(close, &QPushButton::clicked, this, &QDialog::reject);
  resize(860, 600);
}

bool DesignerWindow::Load(const QString& templatePath, const QString& sampleDataSet) {
  // Both are stored before anything can fail, so a sample opened ahead of any template is still
  // there when one is opened.
  m_templatePath = templatePath;
  m_sample = sampleDataSet;
  m_tree->clear();
  m_missing.clear();
  ReportTemplate layout;
  QString error;
  if (!ReportTemplate::Load(templatePath, layout, &error)) {
    m_status->setText(error);
    return false;
  }
  DataSet sample;
  // A blank sample, or one that does not parse, turns the binding check off instead of marking
  // every binding as missing.
  const bool haveSample = !sampleDataSet.trimmed().isEmpty() && sample.Parse(sampleDataSet);
  // Adds one band with its elements below it and collects their missing bindings in m_missing. The
  // tree owns the items, so clearing it at the next Load deletes them.
  const auto addBand = [&](const QString& name, const Band& band, const QString& note) {
    auto* item = new QTreeWidgetItem(m_tree, {name, QStringLiteral("高 %1 mm").arg(band.height), note});
    for (const Element& element : band.elements) {
      QStringList missing;
      for (const Binding& binding : BindingsOf(element.content)) {
        if (haveSample && !sample.HasColumn(binding.table, binding.column)) {
          missing << QStringLiteral("%1.%2").arg(binding.table, binding.column);
        }
      }
      auto* child = new QTreeWidgetItem(
          item, {element.tag, ElementSummary(element),
                 missing.isEmpty() ? QString() : QStringLiteral("样本中缺少 ") + missing.join(u", ")});
      if (!missing.isEmpty()) child->setForeground(2, Qt::red);
      // Duplicates are kept: a column missing in two elements is listed twice and counts as 2 in
      // the status line.
      m_missing << missing;
    }
    item->setExpanded(true);
  };
  if (layout.IsLabelSheet()) {
    addBand(QStringLiteral("标签"), layout.label,
            QStringLiteral("%1 × %2，表 %3").arg(layout.labelColumns).arg(layout.labelRows).arg(layout.labelTable));
  }
  addBand(QStringLiteral("页眉"), layout.pageHeader, {});
  for (const BodyItem& item : layout.body) {
    if (item.band) {
      const QString& tag = item.band->tag;
      addBand(tag == u"ReportHeader"   ? QStringLiteral("报表头")
              : tag == u"ReportFooter" ? QStringLiteral("报表尾")
                                       : QStringLiteral("带区"),
              *item.band, {});
    }
    if (!item.detail) continue;
    const DetailBand& detail = *item.detail;
    QString note = QStringLiteral("表 %1").arg(detail.table);
    if (!detail.groupBy.isEmpty()) note += QStringLiteral("，按 %1 分组").arg(detail.groupBy);
    // ReadRelation fills the three relation fields together, so testing one is enough.
    if (!detail.childColumn.isEmpty())
      note += QStringLiteral("，%1.%2 = %3.%4")
                  .arg(detail.table, detail.childColumn, detail.parentTable, detail.parentColumn);
    // The row band is listed even when the template gives none, while group bands appear only if
    // present. All of them carry the same note about the table.
    if (detail.groupHeader) addBand(QStringLiteral("组头"), *detail.groupHeader, note);
    addBand(QStringLiteral("明细"), detail.row, note);
    if (detail.groupFooter) addBand(QStringLiteral("组尾"), *detail.groupFooter, note);
  }
  addBand(QStringLiteral("页脚"), layout.pageFooter, {});
  const QSizeF page = layout.PrintedPageSize();
  m_status->setText(QStringLiteral("%1  ·  %2 × %3 mm%4  ·  %5")
                        .arg(templatePath)
                        .arg(page.width())
                        .arg(page.height())
                        .arg(layout.landscape ? QStringLiteral("（横向）") : QString())
                        .arg(!haveSample           ? QStringLiteral("无样本数据")
                             : m_missing.isEmpty() ? QStringLiteral("样本数据齐全")
                                                   : QStringLiteral("样本缺少 %1 个绑定").arg(m_missing.size())));
  // Missing bindings do not make the load fail; callers read them from MissingBindings.
  return true;
}

}  // namespace loomreport
