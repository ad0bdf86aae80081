// The XML data set a report is filled from: the root's children are rows, grouped into tables
// by element name; a row's children are its columns, each holding its value as text. A column
// that holds elements of its own is also a row of the nested table "row.column" (e.g.
// "details.收发明细"), its children that row's columns; a nested row knows the row it lies in.
#pragma once

#include <QString>
#include <QStringList>
#include <map>
#include <utility>
#include <vector>

class TiXmlElement;

namespace loomreport {

struct DataRow {
  std::vector<std::pair<QString, QString>> columns;
  // A nested row: the index of the row of the enclosing table it lies in; -1 otherwise.
  int parent = -1;
  // The column's value; empty when the row has no such column.
  QString Value(const QString& column) const;
  bool Has(const QString& column) const;
};

// The ways a field reference "[a.b.c]" may be read, in order: table "a" column "b.c", then
// table "a.b" column "c" (a nested table), and so on.
std::vector<std::pair<QString, QString>> FieldSplits(const QString& table, const QString& column);

class DataSet {
 public:
  // Reads the text (any root name); false with the reason when it is not XML. An empty text
  // is an empty data set.
  bool Parse(const QString& xml, QString* error = nullptr);
  // The rows of a table, null when the data set has none of that name.
  const std::vector<DataRow>* Table(const QString& name) const;
  // The table's first row, null when it has none.
  const DataRow* FirstRow(const QString& name) const;
  // Whether any row of the table has the column; a dotted column is also looked up in the
  // nested tables (FieldSplits).
  bool HasColumn(const QString& table, const QString& column) const;
  // Table names in the order they first appear.
  const std::vector<QString>& TableNames() const { return m_order; }
  // "主表:1 子表:5": the tables and their row counts, for the job journal.
  QString Summary() const;
  // Adds a row (builds a data set in code).
  DataRow& AddRow(const QString& table);

 private:
  void ReadRow(const TiXmlElement& element, const QString& table, int parent);

  std::map<QString, std::vector<DataRow>> m_tables;
  std::vector<QString> m_order;
};

}  // namespace loomreport
