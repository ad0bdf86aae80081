// The print data set: the XML text ("NewDataSet") every print builder returns and the print
// bridge hands on unchanged, and the helpers all builders share.
//
// A builder: MakePrintDataSetDocument, one element per row under the root (the table name),
// the row's columns with AddXmlTextElement, then PrintDataSetText. An empty result means that
// nothing is to be printed.
#pragma once

#include <list>
#include <vector>

#include "CString.h"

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

// Empties the list and fills it with the garment sizes of the dictionary ("成衣尺码", no
// factory filter), in the reply's order; empty when the request fails.
void LoadGarmentSizeNames(std::list<CString>& sizeNames);
// The print's sizes in the dictionary's order (exact comparison; sizes the dictionary lacks
// are left out, a size listed twice comes twice), then empty names up to minimumCount.
std::vector<CString> SortSizesByDictionary(const std::list<CString>& dictionary, const std::vector<CString>& sizes,
                                           int minimumCount);
