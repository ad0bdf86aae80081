/*
 * Turns a template's XML into a ReportTemplate through TinyXML. Load reads the file and hands its
 * bytes to Parse, which walks the root's children once and sends bands to ReadBand and details to
 * ReadDetail; both end in ReadElement, which fills one flat Element whatever its kind. Absent
 * attributes take defaults and unknown tags raise no error, so Parse refuses only excessive
 * nesting, broken XML, a wrong root or an impossible page. BindingsOf works apart from parsing, on
 * the content of an element already read.
 */
#include "ReportTemplate.h"

#include <tinyxml.h>

#include <QFile>
#include <QRegularExpression>
#include <QStringList>
#include <cmath>
#include <string_view>

#include "XmlNesting.h"

namespace loomreport {
namespace {

QString Attr(const TiXmlElement* e, const char* name, const QString& fallback = {}) {
  const char* value = e->Attribute(name);
  return value ? QString::fromUtf8(value) : fallback;
}

double Number(const TiXmlElement* e, const char* name, double fallback) {
  bool ok = false;
  const double value = Attr(e, name).toDouble(&ok);
  return ok ? value : fallback;
}

// Only an absent or blank attribute gives the fallback. Any other unlisted word is false, so
// border="on" removes the border a Cell has by default.
bool Flag(const TiXmlElement* e, const char* name, bool fallback) {
  const QString value = Attr(e, name).trimmed().toLower();
  if (value.isEmpty()) return fallback;
  return value == u"1" || value == u"true" || value == u"yes";
}

Qt::Alignment AlignOf(const QString& text) {
  const Qt::Alignment vertical = Qt::AlignVCenter;
  if (text == u"center") return Qt::AlignHCenter | vertical;
  if (text == u"right") return Qt::AlignRight | vertical;
  return Qt::AlignLeft | vertical;
}

QString TextOf(const TiXmlElement* e) {
  // GetText returns null for an element that is empty or does not begin with text; the content is
  // then empty.
  const char* text = e->GetText();
  return QString::fromUtf8(text ? text : "");
}

// A tag outside the chain below leaves the kind Unknown, but the element is still returned with
// its tag so that the designer can list it.
Element ReadElement(const TiXmlElement* e) {
  Element element;
  element.tag = QString::fromUtf8(e->Value());
  const QString tag = element.tag;
  element.rect = QRectF(Number(e, "x", 0), Number(e, "y", 0), Number(e, "w", 0), Number(e, "h", 0));
  element.fontSize = Number(e, "size", 9);
  element.bold = Flag(e, "bold", false);
  element.align = AlignOf(Attr(e, "align"));
  element.border = Flag(e, "border", false);
  element.lineWidth = Number(e, "width", 0.2);
  if (tag == u"Text" || tag == u"Cell") {
    element.kind = ElementKind::Text;
    element.content = TextOf(e);
    if (tag == u"Cell") element.border = Flag(e, "border", true);
  } else if (tag == u"Image") {
    element.kind = ElementKind::Image;
    element.content = Attr(e, "source");
  } else if (tag == u"Code128") {
    element.kind = ElementKind::Code128;
    element.content = Attr(e, "value");
    element.showText = Flag(e, "text", true);
  } else if (tag == u"QRCode") {
    element.kind = ElementKind::QRCode;
    element.content = Attr(e, "value");
    // For this tag "size" is the side of the square and w only its fallback. The height is
    // dropped: w="20" h="30" without a size becomes 20 by 20.
    const double size = Number(e, "size", element.rect.width());
    element.rect.setSize(QSizeF(size, size));
  } else if (tag == u"Line") {
    element.kind = ElementKind::Line;
    element.line = QLineF(Number(e, "x1", 0), Number(e, "y1", 0), Number(e, "x2", 0), Number(e, "y2", 0));
  } else if (tag == u"Box") {
    element.kind = ElementKind::Box;
  } else if (tag == u"PageNumber") {
    element.kind = ElementKind::PageNumber;
    element.content = Attr(e, "format", QStringLiteral("第{page}页 共{pages}页"));
  }
  return element;
}

Band ReadBand(const TiXmlElement* e) {
  Band band;
  band.tag = QString::fromUtf8(e->Value());
  band.height = Number(e, "height", 0);
  for (const TiXmlElement* child = e->FirstChildElement(); child; child = child->NextSiblingElement()) {
    band.elements.push_back(ReadElement(child));
  }
  return band;
}

// "子单.主单号=主单.单号" (blanks allowed); the child's table is the detail's own.
void ReadRelation(const QString& text, DetailBand& detail) {
  const QStringList sides = text.split(u'=');
  // Anything but exactly one "=" with a dot on both sides leaves the three fields empty, so the
  // detail has no relation. The example above gives childColumn 主单号, parentTable 主单 and
  // parentColumn 单号; the table named on the left is not kept.
  if (sides.size() != 2) return;
  const QString child = sides[0].trimmed(), parent = sides[1].trimmed();
  const qsizetype childDot = child.indexOf(u'.'), parentDot = parent.indexOf(u'.');
  if (childDot < 0 || parentDot < 0) return;
  detail.childColumn = child.mid(childDot + 1).trimmed();
  detail.parentTable = parent.left(parentDot).trimmed();
  detail.parentColumn = parent.mid(parentDot + 1).trimmed();
}

// The children may come in any order, and a repeated one replaces the earlier. Without a Row the
// row band stays empty with height 0, while an absent group header or footer stays unset.
DetailBand ReadDetail(const TiXmlElement* e) {
  DetailBand detail;
  detail.table = Attr(e, "table");
  detail.groupBy = Attr(e, "groupBy");
  ReadRelation(Attr(e, "relation"), detail);
  for (const TiXmlElement* child = e->FirstChildElement(); child; child = child->NextSiblingElement()) {
    const QString tag = QString::fromUtf8(child->Value());
    if (tag == u"GroupHeader") {
      detail.groupHeader = ReadBand(child);
    } else if (tag == u"GroupFooter") {
      detail.groupFooter = ReadBand(child);
    } else if (tag == u"Row") {
      detail.row = ReadBand(child);
    }
  }
  return detail;
}

}  // namespace

QSizeF ReportTemplate::PrintedPageSize() const { return landscape ? pageSize.transposed() : pageSize; }

bool ReportTemplate::Parse(const QByteArray& xml, ReportTemplate& out, QString* error) {
  // Checked before TinyXML sees the text, because its parser recurses into nested elements and
  // very deep input could exhaust the stack.
  if (!XmlNestingWithinLimit(std::string_view(xml.constData(), static_cast<std::size_t>(xml.size())))) {
    if (error) *error = QStringLiteral("模板不是有效的XML：元素嵌套超过%1层").arg(kXmlNestingLimit);
    return false;
  }
  TiXmlDocument document;
  document.Parse(xml.constData(), nullptr, TIXML_ENCODING_UTF8);
  const TiXmlElement* root = document.RootElement();
  if (document.Error() || !root) {
    if (error) *error = QStringLiteral("模板不是有效的XML：%1").arg(QString::fromUtf8(document.ErrorDesc()));
    return false;
  }
  if (QString::fromUtf8(root->Value()) != u"Report") {
    if (error) *error = QStringLiteral("模板的根元素不是Report");
    return false;
  }
  // Up to here a failure leaves the caller's template as it was. From here on it is reset, so a
  // page size refused at the end leaves it filled with what was read.
  out = ReportTemplate();
  for (const TiXmlElement* e = root->FirstChildElement(); e; e = e->NextSiblingElement()) {
    const QString tag = QString::fromUtf8(e->Value());
    if (tag == u"Page") {
      out.pageSize = QSizeF(Number(e, "width", 210), Number(e, "height", 297));
      // "margin" is the default for all four sides and a side's own attribute overrides it:
      // margin="10" left="5" gives 5 on the left and 10 elsewhere.
      const double margin = Number(e, "margin", 10);
      out.marginLeft = Number(e, "left", margin);
      out.marginTop = Number(e, "top", margin);
      out.marginRight = Number(e, "right", margin);
      out.marginBottom = Number(e, "bottom", margin);
      out.landscape = Attr(e, "orientation").toLower() == u"landscape";
      out.copies = std::max(1, static_cast<int>(Number(e, "copies", 1)));
    } else if (tag == u"Labels") {
      // Both counts must be above 0 for IsLabelSheet to hold, so a missing or negative one makes
      // this an ordinary report.
      out.labelColumns = std::max(0, static_cast<int>(Number(e, "columns", 0)));
      out.labelRows = std::max(0, static_cast<int>(Number(e, "rows", 0)));
      out.labelTable = Attr(e, "table");
      out.label = ReadBand(e);
    } else if (tag == u"Master") {
      out.masterTable = Attr(e, "table");
    } else if (tag == u"PageHeader") {
      out.pageHeader = ReadBand(e);
    } else if (tag == u"PageFooter") {
      out.pageFooter = ReadBand(e);
    } else if (tag == u"Band" || tag == u"ReportHeader" || tag == u"ReportFooter") {
      // Bands and details go into one list, which keeps their order in the template; each BodyItem
      // holds exactly one of the two.
      out.body.push_back(BodyItem{ReadBand(e), std::nullopt});
    } else if (tag == u"Detail") {
      out.body.push_back(BodyItem{std::nullopt, ReadDetail(e)});
    }
  }
  const QSizeF page = out.PrintedPageSize();
  // "inf" and "nan" read as numbers: a page of them has no size.
  const bool finite = std::isfinite(page.width()) && std::isfinite(page.height()) && std::isfinite(out.marginLeft) &&
                      std::isfinite(out.marginTop) && std::isfinite(out.marginRight) && std::isfinite(out.marginBottom);
  // Some printable area must remain: a width of 20 with margins of 10 and 10 is refused, since
  // nothing is left. The test uses the page as turned, because the margins apply to that
  // orientation.
  if (!finite || page.width() <= out.marginLeft + out.marginRight ||
      page.height() <= out.marginTop + out.marginBottom) {
    if (error) *error = QStringLiteral("模板的页面尺寸无效");
    return false;
  }
  return true;
}

QString DiskPathOf(const QString& path) {
  QString disk = path;
  return disk.replace(u'\\', u'/');
}

bool ReportTemplate::Load(const QString& path, ReportTemplate& out, QString* error) {
  QFile file(DiskPathOf(path));
  if (!file.open(QIODevice::ReadOnly)) {
    if (error) *error = QStringLiteral("无法读取模板：%1").arg(path);
    return false;
  }
  if (Parse(file.readAll(), out, error)) return true;
  // Parse sets a reason on each of its failures, so the path can simply be appended to it.
  if (error) *error += QStringLiteral("（%1）").arg(path);
  return false;
}

std::vector<Binding> BindingsOf(const QString& content) {
  // The table part cannot contain a dot but the column can: "[a.b.c]" gives table "a" and column
  // "b.c". Text in brackets without a dot is no binding. Repeated references are returned each
  // time they occur.
  static const QRegularExpression field(QStringLiteral(R"(\[([^\[\].]+)\.([^\[\]]+)\])"));
  std::vector<Binding> bindings;
  for (auto it = field.globalMatch(content); it.hasNext();) {
    const auto match = it.next();
    bindings.push_back({match.captured(1), match.captured(2)});
  }
  return bindings;
}

}  // namespace loomreport
