// The library's windows: the preview (pages, zoom, paging, 关闭) and the designer, which lists
// a template's bands and elements and marks the bindings a sample data set lacks.
#pragma once

#include <QDialog>
#include <QStringList>

#include "ReportRenderer.h"

class QComboBox;
class QHBoxLayout;
class QLabel;
class QPushButton;
class QScrollArea;
class QTreeWidget;

namespace loomreport {

class PreviewWindow : public QDialog {
 public:
  PreviewWindow(ReportDocument document, const QString& title, QWidget* parent = nullptr);
  void ShowPage(int index);
  void SetZoom(double zoom);
  // A printer list (the given one chosen, added when missing) and 打印, which closes the preview
  // asking for the print.
  void OfferPrinting(const QStringList& printers, const QString& printer);
  bool PrintAsked() const { return m_bPrintAsked; }
  QString ChosenPrinter() const;
  int CurrentPage() const { return m_page; }
  int PageCount() const { return m_document.PageCount(); }
  double Zoom() const { return m_zoom; }

 private:
  void Refresh();

  ReportDocument m_document;
  int m_page = 0;
  double m_zoom = 1.0;
  QLabel* m_picture = nullptr;
  QLabel* m_position = nullptr;
  QPushButton* m_previous = nullptr;
  QPushButton* m_next = nullptr;
  QHBoxLayout* m_bar = nullptr;
  QComboBox* m_printers = nullptr;
  QString m_strOfferedPrinter;
  bool m_bPrintAsked = false;
};

class DesignerWindow : public QDialog {
 public:
  explicit DesignerWindow(QWidget* parent = nullptr);
  // Shows the template's bands and elements; false with the reason in the window when it
  // cannot be read. The sample data set may be empty.
  bool Load(const QString& templatePath, const QString& sampleDataSet);
  // "表.列" of every binding the sample lacks, in the order shown.
  const QStringList& MissingBindings() const { return m_missing; }

 private:
  QTreeWidget* m_tree = nullptr;
  QLabel* m_status = nullptr;
  QString m_templatePath, m_sample;
  QStringList m_missing;
};

}  // namespace loomreport
