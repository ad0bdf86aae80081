/*
 * Builds JSON trees with CVyjsonWrite and compares the whole text they produce. Nodes are handed
 * over by AddNode, while AddObject and AddArray attach a child and return a pointer through which
 * it is filled. The text is made on demand by JsonText, in the order in which the nodes were
 * added.
 */
#include "VyjsonWrite.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using namespace vyjson;

TEST(VyjsonWriteTest, ANewWriterIsAnEmptyUnnamedObject) {
  CVyjsonWrite w;
  EXPECT_EQ(w.GetType(), CVyjsonWrite::TypeObject);
  EXPECT_TRUE(w.GetName().IsEmpty());
  EXPECT_EQ(w.GetCount(), 0);
  EXPECT_EQ(w.JsonText(), CString(u"{}"));
}

TEST(VyjsonWriteTest, MembersComeInOrderWithRawTextSplicedIn) {
  CVyjsonWrite body;
  body.AddNode(new _vyjsonString_(u"cUCode", u"F01"));
  body.AddNode(new _vyjsonString_(u"endDate", u"2024-01-31"));
  body.AddNode(new _vyjsonInt_(u"nPage", 1));
  body.AddNode(std::make_unique<_vyjsonInt_>(u"nSize", 20));
  // Without a name the raw text goes in as it stands, here as two members at once; with a name, as
  // for "filter" below, it becomes that member's value.
  body.AddNode(new _vyjsonStringObj_(u"", u"\"bunfinished\":1,\"unfinishedDay\":3"));
  body.AddNode(new _vyjsonStringObj_(u"", u""));  // nothing to splice
  body.AddNode(new _vyjsonStringObj_(u"filter", u"{\"a\":[1]}"));
  // The child is already part of the body, so what is added to it now still appears in the body's
  // text.
  CVyjsonWrite* fuzzy = body.AddObject(u"fuzzymatchMap");
  fuzzy->AddNode(new _vyjsonString_(u"cWeaveOrder", u"织-\"1\""));
  body.AddObject(u"sortMap");
  EXPECT_EQ(body.JsonText().ToUtf8(),
            R"({"cUCode":"F01","endDate":"2024-01-31","nPage":1,"nSize":20,"bunfinished":1,"unfinishedDay":3,)"
            R"("filter":{"a":[1]},"fuzzymatchMap":{"cWeaveOrder":"织-\"1\""},"sortMap":{}})");
}

TEST(VyjsonWriteTest, ArraysHoldUnnamedSixtyFourBitIds) {
  CVyjsonWrite body;
  body.AddNode(new _vyjsonString_(u"cucode", u"F01"));
  CVyjsonWrite* ids = body.AddArray(u"ids");
  // This is 2^53 + 1, which would lose its last digit if it passed through a double.
  ids->AddNode(new _vyjsonInt64_(u"", 9007199254740993LL));
  ids->AddNode(new _vyjsonInt64_(u"named", -2));  // names are not written inside arrays
  ids->AddObject(u"")->AddNode(new _vyjsonInt_(u"n", 1));
  body.AddNode(new _vyjsonString_(u"dDate", u"2024-02-01"));
  EXPECT_EQ(ids->GetType(), CVyjsonWrite::TypeArray);
  // A null node is refused with a null result and leaves no trace in the text below.
  EXPECT_EQ(body.AddNode(nullptr), nullptr);
  EXPECT_EQ(body.JsonText().ToUtf8(), R"({"cucode":"F01","ids":[9007199254740993,-2,{"n":1}],"dDate":"2024-02-01"})");
}

}  // namespace
