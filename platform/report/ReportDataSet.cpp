/*
 * Reads XML into named tables of rows and answers lookups on them. Parse walks the root's
 * children, and ReadRow calls itself for columns that have child elements; both get their rows
 * from AddRow, which keeps m_order in step with m_tables. Pointers from Table and FirstRow should
 * be taken after the set is filled, because a new row can move the other rows of its table.
 */
#include "ReportDataSet.h"

#include <tinyxml.h>

#include <algorithm>
#include <string_view>

#include "XmlNesting.h"

namespace loomreport {

QString DataRow::Value(const QString& column) const {
  for (const auto& [name, value] : columns) {
    if (name == column) return value;
  }
  return {};
}

bool DataRow::Has(const QString& column) const {
  return std::any_of(columns.begin(), columns.end(), [&](const auto& entry) { return entry.first == column; });
}

DataRow& DataSet::AddRow(const QString& table) {
  auto [it, added] = m_tables.try_emplace(table);
  if (added) m_order.push_back(table);
  return it->second.emplace_back();
}

// The old content goes first and rows are read only once the XML is accepted, so a failure leaves
// the set empty.
bool DataSet::Parse(const QString& xml, QString* error) {
  m_tables.clear();
  m_order.clear();
  if (xml.trimmed().isEmpty()) return true;
  const QByteArray bytes = xml.toUtf8();
  // Checked before parsing, because TinyXML and ReadRow both recurse as deep as the elements are
  // nested.
  if (!XmlNestingWithinLimit(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())))) {
    if (error) *error = QStringLiteral("数据集不是有效的XML：元素嵌套超过%1层").arg(kXmlNestingLimit);
    return false;
  }
  TiXmlDocument document;
  document.Parse(bytes.constData(), nullptr, TIXML_ENCODING_UTF8);
  if (document.Error() || !document.RootElement()) {
    if (error) *error = QStringLiteral("数据集不是有效的XML：%1").arg(QString::fromUtf8(document.ErrorDesc()));
    return false;
  }
  for (const TiXmlElement* row = document.RootElement()->FirstChildElement(); row; row = row->NextSiblingElement()) {
    ReadRow(*row, QString::fromUtf8(row->Value()), -1);
  }
  return true;
}

void DataSet::ReadRow(const TiXmlElement& element, const QString& table, int parent) {
  DataRow& target = AddRow(table);
  target.parent = parent;
  // Becomes the parent of the nested rows: for those inside the second "details" row it is 1.
  const int index = static_cast<int>(m_tables[table].size()) - 1;
  std::vector<const TiXmlElement*> nested;
  for (const TiXmlElement* column = element.FirstChildElement(); column; column = column->NextSiblingElement()) {
    const char* text = column->GetText();
    // GetText gives null when the element does not start with text; the column is still recorded,
    // with an empty value, so Has finds it.
    target.columns.emplace_back(QString::fromUtf8(column->Value()), QString::fromUtf8(text ? text : ""));
    if (column->FirstChildElement()) nested.push_back(column);
  }
  // The nested tables' rows follow the row they lie in.
  for (const TiXmlElement* column : nested) ReadRow(*column, table + u'.' + QString::fromUtf8(column->Value()), index);
}

// Table "a" with column "b.c.d" gives a and b.c.d, then a.b and c.d, then a.b.c and d. A column
// without a dot, or with a leading one, gives just the plain pair.
std::vector<std::pair<QString, QString>> FieldSplits(const QString& table, const QString& column) {
  std::vector<std::pair<QString, QString>> splits{{table, column}};
  for (qsizetype dot = column.indexOf(u'.'); dot > 0; dot = column.indexOf(u'.', dot + 1)) {
    splits.emplace_back(table + u'.' + column.left(dot), column.mid(dot + 1));
  }
  return splits;
}

const std::vector<DataRow>* DataSet::Table(const QString& name) const {
  const auto it = m_tables.find(name);
  return it == m_tables.end() ? nullptr : &it->second;
}

const DataRow* DataSet::FirstRow(const QString& name) const {
  const auto* rows = Table(name);
  return rows && !rows->empty() ? &rows->front() : nullptr;
}

bool DataSet::HasColumn(const QString& table, const QString& column) const {
  for (const auto& [name, field] : FieldSplits(table, column)) {
    const auto* rows = Table(name);
    // Rows of one table may differ in their columns, so the first row alone cannot decide.
    if (rows && std::any_of(rows->begin(), rows->end(), [&](const DataRow& row) { return row.Has(field); }))
      return true;
  }
  return false;
}

QString DataSet::Summary() const {
  QStringList parts;
  for (const QString& name : m_order) parts << QStringLiteral("%1:%2").arg(name).arg(m_tables.at(name).size());
  return parts.join(u' ');
}

}  // namespace loomreport
