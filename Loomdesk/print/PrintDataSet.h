// The print data set: the XML text ("NewDataSet") every print builder returns and the print
// bridge hands on unchanged, and the helpers all builders share.
//
// A builder: MakePrintDataSetDocument, one element per row under the root (the table name),
// the row's columns with AddXmlTextElement, then PrintDataSetText. An empty result means that
// nothing is to be printed.
#pragma once

#include <cstddef>
#include <list>
#include <string>
#include <string_view>
#include <vector>

#include "CString.h"
#include "TextConvert.h"

class TiXmlDocument;
class TiXmlElement;

// Adds the column to the row: an element named after the UTF-8 form of the name holding the
// value as its text (also an empty one). An empty name adds nothing.
void AddXmlTextElement(const CString& name, const CString& value, TiXmlElement* parent);

// The declaration (version "1.0", encoding "UTF-8", standalone "yes") and the root element,
// which is returned (owned by the document).
TiXmlElement* MakePrintDataSetDocument(TiXmlDocument& document, const char* rootName = "NewDataSet");
// The document as printed with a four-blank indent and line feeds, as the program's text.
CString PrintDataSetText(const TiXmlDocument& document);

// A column name's tags made once, for a column that many rows write.
class PrintDataSetName {
 public:
  // The name's tags as PrintDataSetWriter::Column(name, value) writes them; an empty name adds
  // nothing.
  explicit PrintDataSetName(const CString& name);
  // The UTF-16 units PrintDataSetWriter::Column(*this, value) writes.
  std::size_t Units(const CString& value) const;

 private:
  friend class PrintDataSetWriter;
  friend class PrintDataSetRowForm;
  std::u16string open_, close_;
};

// A column's text made once, for a column that many rows repeat with the same value.
class PrintDataSetColumn {
 public:
  // The column as PrintDataSetWriter::Column(name, value) writes it; an empty name adds nothing.
  PrintDataSetColumn(const CString& name, const CString& value);

 private:
  friend class PrintDataSetWriter;
  std::u16string text_;
};

// The rows of one table that all write the same columns, each given as its texts: the tags
// around and between the texts made once.
class PrintDataSetRowForm {
 public:
  PrintDataSetRowForm(const char* table, const std::vector<CString>& names);
  // The UTF-16 units PrintDataSetWriter::Row(*this, texts) writes; a row's texts are one per name.
  std::size_t Units(const CString* const* texts) const;

 private:
  friend class PrintDataSetWriter;
  std::string table_;
  std::u16string row_;
  std::vector<std::size_t> written_;    // the texts written, by index (those of a name)
  std::vector<std::u16string> joints_;  // before the first text written, between, after the last
  std::size_t jointUnits_ = 0;          // of all the joints
};

// A print data set written straight to its text, row after row: the same text as the
// document form above gives for the same rows and columns, without the document. Columns go to
// the row started last.
class PrintDataSetWriter {
 public:
  explicit PrintDataSetWriter(const char* rootName = "NewDataSet");
  // Writes into the room of the text given (emptied first), e.g. that of an earlier data set.
  explicit PrintDataSetWriter(std::u16string room, const char* rootName = "NewDataSet");
  // Ends the row before and starts one of the table.
  void Row(const char* table);
  // A column with its text (also an empty one); an empty name adds nothing.
  void Column(const CString& name, const CString& value);
  // A column of a name made before.
  void Column(const PrintDataSetName& name, const CString& value);
  // A column made before.
  void Column(const PrintDataSetColumn& column);
  // A column without text.
  void EmptyColumn(const char* name);
  // A whole row of the form: as Row(table) and a Column(name, text) for each name, ended.
  void Row(const PrintDataSetRowForm& form, const CString* const* texts);
  // Room for `units` UTF-16 units of rows still to come and the data set's end, so a data set
  // counted in full (RowUnits, PrintDataSetName::Units) is written in one block.
  void Reserve(std::size_t units) { text_.reserve(text_.size() + units + root_.size() + 8); }
  // The units of a row's start and end tags when it has columns.
  static std::size_t RowUnits(const char* table);
  // Ends the data set; its text.
  CString Text();

 private:
  void OpenRow();
  void EndRow();
  // Ends an element begun with "<name": its end tag when it has children, else " />".
  void EndElement(const std::u16string& name, bool open, std::u16string_view indent);

  std::u16string text_;
  std::u16string root_, row_;
  std::string table_;  // the table of row_, as given
  bool inRow_ = false;
  bool rootOpen_ = false, rowOpen_ = false;  // the start tag ended by ">" (it has children)
};

// Empties the list and fills it with the garment sizes of the dictionary ("成衣尺码", no
// factory filter), in the reply's order; empty when the request fails.
void LoadGarmentSizeNames(std::list<CString>& sizeNames);
// The print's sizes in the dictionary's order (exact comparison; sizes the dictionary lacks
// are left out, a size listed twice comes twice), then empty names up to minimumCount.
std::vector<CString> SortSizesByDictionary(const std::list<CString>& dictionary, const std::vector<CString>& sizes,
                                           int minimumCount);

// The size columns of a print: the occurring sizes the dictionary knows, in its order
// (SortSizesByDictionary), then those it lacks in order of first occurrence, so every size has
// a column and counts in the totals; then empty names up to minimumCount. `named` receives
// the number of entries that are sizes (the rest is padding).
std::vector<CString> PrintSizeColumns(const std::list<CString>& dictionary, const std::vector<CString>& occurring,
                                      int minimumCount, int* named);
// A new row (an element named after the table) at the end of the root; owned by the document.
TiXmlElement* AddDataSetRow(TiXmlElement* root, const char* table);
// A column name with its number: the format holds one "%d".
CString NumberedName(const char16_t* format, int number);
// Appends the text unless the list holds it already.
void AddDistinct(std::vector<CString>& list, const CString& text);

// The urgency words of an order: 1 "急", 2 "加急", 3 "特急", every other value "不加急".
CString UrgencyText(int nJiaJi);
// "<installation root>\用户文件\订单\发织单库\<order>\图片文件\" (ending in a backslash).
CString OrderPictureFolder(const CString& order);
// The folder above followed by the file name.
CString OrderPicturePath(const CString& order, const CString& fileName);
// Texts of numbers in the print formats (IntText: TextConvert.h).
CString MoneyText(double value);   // "%.2f"
CString WeightText(double value);  // "%.4f"
