// Unit tests of loomserve's pieces that need no server: texts, passwords, object keys, the
// route table's checks, query plans and the data folder.
#include "Amounts.h"
#include "Crypto.h"
#include "Database.h"
#include "EmbeddedData.h"
#include "Envelope.h"
#include "FgLedger.h"
#include "ListQuery.h"
#include "ObjectStorage.h"
#include "OrderHandlers.h"
#include "OrderPrintCounts.h"
#include "QueryParams.h"
#include "RecordHandlers.h"
#include "RecordStore.h"
#include "RecordStoreCounts.h"
#include "RouteTable.h"
#include "Seed.h"
#include "Service.h"
#include "Sessions.h"
#include "SfLineDonePieces.h"
#include "SfLineGroups.h"
#include "TableStamp.h"
#include "Text.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <thread>

namespace loomserve {
namespace {

// A folder removed with its contents at the end of the test.
struct TempDir {
  std::filesystem::path path;
  TempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "loomserve-unit-XXXXXX").string();
    path = ::mkdtemp(pattern.data());
  }
  ~TempDir() {
    std::error_code error;
    std::filesystem::remove_all(path, error);
  }
};

// The memo answers each number as MoneyCents does, a number met again and one between included.
TEST(AmountsTest, TheMemoAnswersAsMoneyCents) {
  MoneyCentsMemo memo;
  const double numbers[] = {0.35, 0.35, 1.005, 0.35, -0.0, 0.0, -1.005, 2.675, 1e20, NAN, INFINITY, 1.005, 0.1 + 0.2};
  for (const double number : numbers) {
    SCOPED_TRACE(number);
    EXPECT_EQ(memo.Of(number), MoneyCents(number));
  }
}

// A stored number's text gives the cents of the number the documents' reader makes of it, whether
// it is a plain decimal or not, met first or again.
TEST(AmountsTest, StoredTextsGiveTheCentsOfTheirNumbers) {
  const char* const texts[] = {"44.64",
                               "0.07",
                               "-0.5",
                               "-0",
                               "0",
                               "12",
                               "40.0",
                               "0.35",
                               "2.675",
                               "1.005",
                               "12.345",
                               "1e2",
                               "1E-2",
                               "-12.50",
                               "0.1",
                               "9999999999999.99",
                               "99999999999999.99",
                               "1234567890123",
                               "-0.01",
                               "0.005",
                               "1.10",
                               "44.64",
                               "0.07"};
  StoredMoneyCents cents;
  for (const char* text : texts) {
    SCOPED_TRACE(text);
    rapidjson::Document number;
    number.Parse(text);
    ASSERT_TRUE(number.IsNumber());
    EXPECT_EQ(cents.Of(text), MoneyCents(number.GetDouble()));
  }
}

// Every row written, inserted, changed or deleted, draws a new stamp, within its transaction; a
// write of another table and a second EnsureTableStamp leave it.
TEST(TableStampTest, EveryRowWrittenOfTheTableDrawsANewStamp) {
  TempDir dir;
  Connection db(dir.path / "stamps.db");
  db.Exec("CREATE TABLE t (id INTEGER PRIMARY KEY, v INTEGER); CREATE TABLE other (v INTEGER)");
  EnsureTableStamp(db, "t");
  const struct {
    const char* sql;
    bool moves;
  } writes[] = {{"INSERT INTO t VALUES (1, 0)", true},
                {"INSERT INTO other VALUES (1)", false},
                {"UPDATE t SET v = 2", true},
                {"UPDATE t SET v = 2 WHERE id = 5", false},
                {"INSERT INTO t VALUES (2, 0), (3, 0)", true},
                {"DELETE FROM t WHERE id = 2", true},
                {"DELETE FROM t", true}};
  for (const auto& write : writes) {
    SCOPED_TRACE(write.sql);
    const auto before = TableStamp(db, "t");
    ASSERT_TRUE(before);
    db.Exec(write.sql);
    EXPECT_EQ(TableStamp(db, "t") != before, write.moves);
  }
  const auto kept = TableStamp(db, "t");
  db.Exec("BEGIN; INSERT INTO t VALUES (9, 9); ROLLBACK");
  EXPECT_EQ(TableStamp(db, "t"), kept);
  const long long changes = db.TotalChanges();
  EnsureTableStamp(db, "t");
  EXPECT_EQ(TableStamp(db, "t"), kept);
  EXPECT_EQ(db.TotalChanges(), changes);
}

TEST(TextTest, Base64RoundTripsAndRefusesBadInput) {
  for (std::string bytes :
       {std::string(), std::string("a"), std::string("ab"), std::string("abc"), std::string("\0\xff\x10 x", 5)}) {
    SCOPED_TRACE(bytes);
    auto decoded = Base64Decode(Base64Encode(bytes));
    ASSERT_TRUE(decoded);
    EXPECT_EQ(*decoded, bytes);
  }
  EXPECT_EQ(Base64Encode("admin"), "YWRtaW4=");
  EXPECT_EQ(*Base64Decode("  YWRtaW4=\n"), "admin");
  for (const char* bad : {"YWRtaW4", "YW=taW4=", "YWRt!W4=", "=YWR", "YQ==YQ=="}) {
    SCOPED_TRACE(bad);
    EXPECT_FALSE(Base64Decode(bad));
  }
}

TEST(TextTest, ClientTextIsBase64OfGbk) {
  EXPECT_EQ(DecodeClientText(Base64Encode("\xC3\xDC\xC2\xEB")), "密码");
  EXPECT_EQ(DecodeClientText(Base64Encode("  pw  ")), "pw");
  EXPECT_FALSE(DecodeClientText(Base64Encode("\x81")));  // a lead byte without its trail byte
  EXPECT_FALSE(DecodeClientText("not base64"));
}

// A document with its id set, written from the stored text, reads as the parsed document that
// had its "ID" taken out and added again and was then written.
TEST(EnvelopeTest, AStoredDocumentWithItsIdLastReadsAsTheParsedOneWritten) {
  const std::vector<std::string> docs = {
      R"({"cCode":"M01","ID":7,"cUCode":"DEMO01"})",
      R"({"ID":7})",
      R"({"a":1,"b":2,"ID":3})",
      R"({"ID":3,"a":1,"b":2,"c":"x"})",
      R"({"a":1,"ID":3,"b":2,"c":"x","d":null})",
      R"({"a":1,"b":[1,2,{"ID":9}],"c":{"ID":8,"e":true}})",
      R"({"a":1,"ID":2,"ID":3,"z":false})",
      R"({})",
      R"(  { "f" : 0.1 , "g" : 1e300, "h" : -0.0, "i": 1.0, "j": 123456789012345678901234567890, "ID": 5 , "k": -9223372036854775808 } )",
      R"({"s":"\u00e9\u4e2d\t\"\\\/\u0000x","t":"藏青","ID":"text","u":18446744073709551615})",
      R"({"id":1,"Id":2,"IDs":3})",
      // Texts as the writer writes them, taken as they stand, beside the forms it would write
      // otherwise (written again).
      R"({"s":"\b\f\n\r\t\u001F\u0000\u000B\"\\/","ID":1,"t":"\u001f"})",
      R"({"s":"\/","u":"\u0041","v":"\u000A","w":"\u00e9"})",
      R"({"a":-12,"b":0,"c":123456789012345678,"d":1234567890123456789,"e":-9223372036854775809})",
      R"({"a":-0,"b":1.5,"c":1.0,"d":1e300,"e":1E300,"f":0.10,"g":-0.0,"h":1e-7,"i":2.5e+3})",
      R"({"ID":1,"a":{"ID":2,"b":[[],{},[{"ID":3}]]},"c":[true,false,null],"d":""})",
      std::string("{\"a\":1}\0 after a NUL", 20),
      "\xEF\xBB\xBF{\"a\":1,\"ID\":2}",
      "{\"a\":" + std::string(70, '[') + std::string(70, ']') + ",\"ID\":1}",
  };
  for (const std::string& doc : docs) {
    SCOPED_TRACE(doc);
    rapidjson::Document parsed;
    parsed.Parse(doc.data(), doc.size());
    ASSERT_FALSE(parsed.HasParseError());
    parsed.RemoveMember("ID");
    parsed.AddMember("ID", static_cast<int64_t>(42), parsed.GetAllocator());
    std::string written = "[";
    ASSERT_TRUE(AppendWithIdLast(doc, 42, written));
    EXPECT_EQ(written, "[" + ToJsonText(parsed));
  }
  for (const std::string doc : {"[1,2]", "\"ID\"", "{\"a\":", "{\"a\":1} x", "", "{\"a\":01}", "{\"a\":1,}",
                                "{\"a\":+1}", "{\"a\":\"\\x\"}", "{\"a\":\"\x01\"}", "{\"a\":tru}", "{\"a\":1e999}"}) {
    std::string out = "kept";
    EXPECT_FALSE(AppendWithIdLast(doc, 1, out)) << doc;
    EXPECT_EQ(out, "kept");
  }
}

TEST(TextTest, Utf8CheckAndForms) {
  EXPECT_TRUE(IsValidUtf8("abc 中文 \xF0\x9F\x98\x80"));
  for (const char* bad : {"\xC3\x28", "\xE4\xB8", "\xED\xA0\x80", "\xC0\xAF", "\xF8\x88\x80\x80\x80"}) {
    SCOPED_TRACE(bad);
    EXPECT_FALSE(IsValidUtf8(bad));
  }
  auto form = ParseFormUrlEncoded("a=1&b=%E4%B8%AD+x&c=&&d");
  EXPECT_EQ(form["a"], "1");
  EXPECT_EQ(form["b"], "中 x");
  EXPECT_EQ(form["c"], "");
  EXPECT_EQ(form.count("d"), 1u);
  EXPECT_EQ(ParseInteger("-12"), -12);
  EXPECT_FALSE(ParseInteger("12a"));
  EXPECT_FALSE(ParseInteger(""));
}

TEST(CryptoTest, PasswordsAreSaltedAndVerified) {
  std::string a = HashPassword("secret");
  std::string b = HashPassword("secret");
  EXPECT_NE(a, b);  // salted
  EXPECT_EQ(a.find("secret"), std::string::npos);
  EXPECT_TRUE(VerifyPassword("secret", a));
  EXPECT_FALSE(VerifyPassword("Secret", a));
  EXPECT_FALSE(VerifyPassword("secret", ""));
  EXPECT_FALSE(VerifyPassword("secret", "pbkdf2-sha256$0$00$00"));
  EXPECT_FALSE(VerifyPassword("secret", "plain$1$2$3"));
}

// Known digests, each asked twice: the algorithm looked up once serves every later call.
TEST(CryptoTest, DigestsMatchTheirKnownValues) {
  struct Case {
    std::string (*digest)(std::string_view);
    std::string input, hex;
  } cases[] = {
      {Sha256Hex, "", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
      {Sha256Hex, "abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
      {Md5Hex, "", "d41d8cd98f00b204e9800998ecf8427e"},
      {Md5Hex, "abc", "900150983cd24fb0d6963f7d28e17f72"},
  };
  for (int round = 0; round < 2; ++round)
    for (const auto& c : cases) EXPECT_EQ(c.digest(c.input), c.hex) << c.input;
}

TEST(CryptoTest, TokensHaveTheClientsShape) {
  std::string token = RandomToken();
  ASSERT_EQ(token.size(), 32u);
  for (char c : token) EXPECT_TRUE(std::isalnum(static_cast<unsigned char>(c)));
  EXPECT_NE(RandomToken(), token);
}

TEST(ObjectKeyTest, KeysStayInsideTheStore) {
  EXPECT_TRUE(ObjectStorage::IsSafeKey("FACTORY/ZUD/DEMO01/发织单库/W1/图片文件/a-1.png"));
  EXPECT_TRUE(ObjectStorage::IsSafeKey("resources/MES_Welcome/Welcome.gif"));
  const std::string bads[] = {"",
                              "/abs",
                              "a//b",
                              "a/../b",
                              "..",
                              "a/./b",
                              "a/.hidden",
                              "a\\b",
                              "a/b/",
                              std::string("a\0b", 3),
                              "a\nb",
                              "\xC3\x28",
                              std::string(1100, 'a')};
  for (const std::string& bad : bads) {
    SCOPED_TRACE(bad);
    EXPECT_FALSE(ObjectStorage::IsSafeKey(bad));
  }
}

TEST(RouteTableTest, FaultyTablesAreRefusedWithTheirReason) {
  const std::string family =
      "\"families\": {\"f\": {\"id\": \"ID\", \"fields\": {\"ID\": \"int\", \"cName\": \"string\"}}}";
  struct Case {
    const char* name;
    std::string json, reason;
  } cases[] = {
      {"not JSON", "{", "not a JSON object"},
      {"bad field type", "{\"families\": {\"f\": {\"fields\": {\"a\": \"text\"}}}, \"routes\": []}", "no known type"},
      {"bad field name", "{\"families\": {\"f\": {\"fields\": {\"a b\": \"int\"}}}, \"routes\": []}", "bad field name"},
      {"an id index flag that is no flag",
       "{\"families\": {\"f\": {\"fields\": {\"a\": \"int\"}, \"idIndex\": 0}}, \"routes\": []}",
       "\"idIndex\" must be true or false"},
      {"a covering index of a field not stored",
       "{\"families\": {\"f\": {\"fields\": {\"a\": \"int\"}, \"covering\": [[\"a\"]]}}, \"routes\": []}",
       "stored fields only"},
      {"unknown family", "{" + family + ", \"routes\": [{\"path\": \"/a\", \"kind\": \"list\", \"family\": \"g\"}]}",
       "unknown family"},
      {"unknown kind", "{" + family + ", \"routes\": [{\"path\": \"/a\", \"kind\": \"fetch\", \"family\": \"f\"}]}",
       "unknown kind"},
      {"unknown field in an option",
       "{" + family + ", \"routes\": [{\"path\": \"/a\", \"kind\": \"list\", \"family\": \"f\", \"order\": \"nX\"}]}",
       "has no field"},
      {"path twice",
       "{" + family +
           ", \"routes\": [{\"path\": \"/a\", \"kind\": \"list\", \"family\": \"f\"},"
           "{\"path\": \"/a\", \"kind\": \"count\", \"family\": \"f\"}]}",
       "path twice"},
      {"rest placeholder not last",
       "{" + family + ", \"routes\": [{\"path\": \"/a/{*k}/b\", \"kind\": \"list\", \"family\": \"f\"}]}", "must end"},
      {"custom without handler", "{" + family + ", \"routes\": [{\"path\": \"/a\", \"kind\": \"custom\"}]}", "handler"},
      {"writing route without its right",
       "{" + family + ", \"routes\": [{\"path\": \"/a\", \"kind\": \"insert\", \"family\": \"f\"}]}",
       "declares its right"},
      {"unknown right",
       "{" + family +
           ", \"routes\": [{\"path\": \"/a\", \"kind\": \"insert\", \"family\": \"f\", \"right\": \"all\"}]}",
       "right is"},
      {"a write that needs only a login",
       "{" + family +
           ", \"routes\": [{\"path\": \"/a\", \"kind\": \"delete\", \"family\": \"f\", \"right\": \"login\"}]}",
       "needs more than a login"},
      {"any of one right",
       "{" + family +
           ", \"routes\": [{\"path\": \"/a\", \"kind\": \"insert\", \"family\": \"f\", \"right\": {\"anyOf\": [8]}}]}",
       "two rights or more"},
      {"login among any of",
       "{" + family +
           ", \"routes\": [{\"path\": \"/a\", \"kind\": \"insert\", \"family\": \"f\", "
           "\"right\": {\"anyOf\": [8, \"login\"]}}]}",
       "right is"},
      {"an operator bit that is no bit",
       "{" + family +
           ", \"routes\": [{\"path\": \"/a\", \"kind\": \"insert\", \"family\": \"f\", \"right\": {\"operator\": 3}}]}",
       "right is"},
      {"covering an unknown field",
       "{\"families\": {\"f\": {\"fields\": {\"a\": \"int\"}, \"covering\": [[\"a\", \"b\"]]}}, \"routes\": []}",
       "has no field b"},
      {"covering without fields",
       "{\"families\": {\"f\": {\"fields\": {\"a\": \"int\"}, \"covering\": [[]]}}, \"routes\": []}",
       "non-empty lists"},
      {"right without a token",
       "{" + family +
           ", \"routes\": [{\"path\": \"/a\", \"kind\": \"list\", \"family\": \"f\", \"auth\": \"none\", "
           "\"right\": \"admin\"}]}",
       "needs a session token"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    try {
      RouteTable::Parse(c.json, false);
      ADD_FAILURE() << "accepted";
    } catch (const std::runtime_error& e) {
      EXPECT_NE(std::string(e.what()).find(c.reason), std::string::npos) << e.what();
    }
  }
}

TEST(RouteTableTest, RightsTakeEveryForm) {
  const std::string json =
      "{\"families\": {\"f\": {\"id\": \"ID\", \"fields\": {\"ID\": \"int\"}}}, \"routes\": ["
      "{\"path\": \"/feature\", \"kind\": \"insert\", \"family\": \"f\", \"right\": 8},"
      "{\"path\": \"/bit\", \"kind\": \"insert\", \"family\": \"f\", \"right\": {\"operator\": 2}},"
      "{\"path\": \"/any\", \"kind\": \"insert\", \"family\": \"f\", "
      "\"right\": {\"anyOf\": [8, \"admin\", {\"operator\": 1}]}},"
      "{\"path\": \"/read\", \"kind\": \"list\", \"family\": \"f\", \"right\": 22},"
      "{\"path\": \"/open\", \"kind\": \"list\", \"family\": \"f\"},"
      "{\"path\": \"/t\", \"kind\": \"insert\", \"family\": \"f\", \"right\": \"login\", \"test\": true}]}";
  const RouteTable table = RouteTable::Parse(json, true);
  std::map<std::string, std::string> params;
  const Route* feature = table.Match("/feature", params);
  ASSERT_NE(feature, nullptr);
  EXPECT_EQ(feature->right.kind, RightKind::Feature);
  EXPECT_EQ(feature->right.feature, 8);
  const Route* bit = table.Match("/bit", params);
  ASSERT_NE(bit, nullptr);
  EXPECT_EQ(bit->right.kind, RightKind::OperatorBit);
  EXPECT_EQ(bit->right.feature, 2);
  const Route* any = table.Match("/any", params);
  ASSERT_NE(any, nullptr);
  ASSERT_EQ(any->right.kind, RightKind::AnyOf);
  ASSERT_EQ(any->right.anyOf.size(), 3u);
  EXPECT_EQ(any->right.anyOf[1].kind, RightKind::Administrator);
  EXPECT_EQ(any->right.anyOf[2].kind, RightKind::OperatorBit);
  EXPECT_EQ(table.Match("/read", params)->right.kind, RightKind::Feature);
  EXPECT_EQ(table.Match("/open", params)->right.kind, RightKind::Login);
  // A test route may write with a login only.
  EXPECT_EQ(table.Match("/t", params)->right.kind, RightKind::Login);
  const Route* duty = RouteTable::Parse(
                          "{\"families\": {\"f\": {\"id\": \"ID\", \"fields\": {\"ID\": \"int\"}}}, "
                          "\"routes\": [{\"path\": \"/d\", \"kind\": \"insert\", \"family\": \"f\", "
                          "\"right\": {\"duty\": \"超级管理员\"}}]}",
                          true)
                          .Match("/d", params);
  ASSERT_NE(duty, nullptr);
  EXPECT_EQ(duty->right.kind, RightKind::Duty);
  EXPECT_EQ(duty->right.duty, "超级管理员");
}

TEST(RouteTableTest, MatchesLiteralsPlaceholdersAndTestFlags) {
  std::string json =
      "{\"families\": {\"f\": {\"fields\": {\"n\": \"int\"}}}, \"routes\": ["
      "{\"path\": \"/a/list\", \"kind\": \"list\", \"family\": \"f\"},"
      "{\"path\": \"/a/scene//{id}\", \"kind\": \"list\", \"family\": \"f\"},"
      "{\"path\": \"/oss/{*key}\", \"kind\": \"list\", \"family\": \"f\"},"
      "{\"path\": \"/t\", \"kind\": \"list\", \"family\": \"f\", \"test\": true}]}";
  RouteTable table = RouteTable::Parse(json, false);
  std::map<std::string, std::string> params;
  EXPECT_NE(table.Match("/a/list", params), nullptr);
  EXPECT_EQ(table.Match("/a/list/", params), nullptr);
  ASSERT_NE(table.Match("/a/scene//12", params), nullptr);
  EXPECT_EQ(params["id"], "12");
  EXPECT_EQ(table.Match("/a/scene/12", params), nullptr);
  ASSERT_NE(table.Match("/oss/a/b/c.png", params), nullptr);
  EXPECT_EQ(params["key"], "a/b/c.png");
  EXPECT_EQ(table.Match("/t", params), nullptr);
  EXPECT_NE(RouteTable::Parse(json, true).Match("/t", params), nullptr);
}

// The table is read from one file per area: a route may use another file's family, and a
// family or path given twice names both files.
TEST(RouteTableTest, FilesOfTheAreasMakeOneTable) {
  const std::string_view orders =
      R"({"families": {"order": {"id": "ID", "fields": {"ID": "int"}}},
          "routes": [{"path": "/order/list", "kind": "list", "family": "order"}]})";
  const std::string_view tickets =
      R"({"families": {"ticket": {"id": "ID", "fields": {"ID": "int"}}},
          "routes": [{"path": "/ticket/list", "kind": "list", "family": "ticket"},
                     {"path": "/ticket/orders", "kind": "count", "family": "order"}]})";
  const std::string_view search = R"({"routes": [{"path": "/order/{id}/get", "kind": "get", "family": "order"}]})";
  const JsonFile good[] = {
      {"routes/orders.json", orders}, {"routes/search.json", search}, {"routes/tickets.json", tickets}};
  const RouteTable table = RouteTable::Parse(good, false);
  std::map<std::string, std::string> params;
  ASSERT_NE(table.Match("/ticket/orders", params), nullptr);
  EXPECT_EQ(table.Match("/ticket/orders", params)->family, table.FindFamily("order"));
  EXPECT_EQ(table.Match("/ticket/orders", params)->source, "routes/tickets.json");
  ASSERT_NE(table.Match("/order/7/get", params), nullptr);
  EXPECT_EQ(params["id"], "7");
  EXPECT_EQ(table.Routes().size(), 4u);

  struct Case {
    const char* name;
    std::string_view second;
    std::string reason;
  } cases[] = {
      {"a path of another file", R"({"routes": [{"path": "/order/list", "kind": "count", "family": "order"}]})",
       "routes/b.json: route /order/list: path twice (also in routes/a.json)"},
      {"a test route on another file's path",
       R"({"routes": [{"path": "/order/list", "kind": "count", "family": "order", "test": true}]})",
       "routes/b.json: route /order/list: path twice (also in routes/a.json)"},
      {"a pattern twice",
       R"({"routes": [{"path": "/order/{id}/get", "kind": "get", "family": "order"},
                      {"path": "/order/{id}/get", "kind": "get", "family": "order"}]})",
       "routes/b.json: route /order/{id}/get: path twice"},
      {"a family of another file", R"({"families": {"order": {"fields": {"n": "int"}}}})",
       "routes/b.json: family order twice (also in routes/a.json)"},
      {"a family it does not know", R"({"routes": [{"path": "/x", "kind": "list", "family": "ticket"}]})",
       "routes/b.json: route /x: unknown family ticket"},
      {"an unknown member", R"({"route": []})", "routes/b.json: unknown member \"route\""},
      {"nothing", "{}", "routes/b.json: holds neither"},
      {"no JSON", "[", "routes/b.json: not a JSON object"},
      {"a write without its right", R"({"routes": [{"path": "/order/add", "kind": "insert", "family": "order"}]})",
       "routes/b.json: route /order/add: a writing route declares its right"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const JsonFile files[] = {{"routes/a.json", orders}, {"routes/b.json", c.second}};
    try {
      RouteTable::Parse(files, true);
      ADD_FAILURE() << "accepted";
    } catch (const std::runtime_error& e) {
      EXPECT_NE(std::string(e.what()).find(c.reason), std::string::npos) << e.what();
    }
  }
}

// The seed files make one seed in the order given; a value that two files give is refused.
TEST(SeedFilesTest, FilesJoinInTheirOrderAndAValueGivenTwiceIsRefused) {
  const JsonFile files[] = {
      {"seed/a.json", R"({"factory": {"cucode": "D1"}, "masterData": {"process": [{"cName": "横机"}]},
                          "storedFiles": [1, 2], "gridFields": {"highIdTable": "T"}})"},
      {"seed/b.json", R"({"masterData": {"process": [{"cName": "套口"}], "style": [{"cStyleNo": "S"}]},
                          "storedFiles": [3], "gridFields": {"fields": [4]}, "orders": []})"},
  };
  const rapidjson::Document seed = MergeSeedFiles(files);
  EXPECT_EQ(ToJsonText(seed),
            R"({"factory":{"cucode":"D1"},"masterData":{"process":[{"cName":"横机"},{"cName":"套口"}],)"
            R"("style":[{"cStyleNo":"S"}]},"storedFiles":[1,2,3],"gridFields":{"highIdTable":"T","fields":[4]},)"
            R"("orders":[]})");

  struct Case {
    const char* name;
    std::string_view second;
    std::string reason;
  } cases[] = {
      {"a value twice", R"({"factory": {"cucode": "D2"}})", "seed/b.json: factory.cucode is given by seed/a.json too"},
      {"an object for an array", R"({"storedFiles": {"x": 1}})",
       "seed/b.json: storedFiles is given by seed/a.json too"},
      {"an array for an object", R"({"factory": []})", "seed/b.json: factory is given by seed/a.json too"},
      {"no object", "[1]", "seed/b.json is not a JSON object"},
  };
  // The program's own files join, and so do its route files.
  const rapidjson::Document own = MergeSeedFiles(EmbeddedSeedFiles());
  EXPECT_TRUE(own.HasMember("factory") && own.HasMember("admin") && own.HasMember("masterData"));
  EXPECT_NO_THROW(RouteTable::Parse(EmbeddedRouteFiles(), true));

  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const JsonFile pair[] = {files[0], {"seed/b.json", c.second}};
    try {
      MergeSeedFiles(pair);
      ADD_FAILURE() << "accepted";
    } catch (const std::runtime_error& e) {
      EXPECT_NE(std::string(e.what()).find(c.reason), std::string::npos) << e.what();
    }
  }
}

// The idle time counts on the clock the table is given; each use restarts it, closing ends it.
TEST(SessionsTest, TokensExpireByTheirClockAndUseRestartsTheIdleTime) {
  using namespace std::chrono_literals;
  Sessions::Clock::time_point now{};
  Sessions sessions(60s, [&now] { return now; });
  const std::string kept = sessions.Open(Session{1, "DEMO01", "admin"});
  const std::string idle = sessions.Open(Session{2, "DEMO01", "wang"});
  ASSERT_EQ(kept.size(), 32u);
  now += 59s;
  ASSERT_TRUE(sessions.Touch(kept));
  EXPECT_EQ(sessions.Touch(kept)->loginId, "admin");
  now += 1s;
  EXPECT_FALSE(sessions.Touch(idle)) << "60 s without use";
  EXPECT_TRUE(sessions.Touch(kept)) << "used 1 s ago";
  sessions.AdvanceClock(60s);
  EXPECT_FALSE(sessions.Touch(kept));
  const std::string again = sessions.Open(Session{1, "DEMO01", "admin"});
  EXPECT_TRUE(sessions.Touch(again));
  sessions.Close(again);
  EXPECT_FALSE(sessions.Touch(again));
  EXPECT_FALSE(sessions.Touch("not a token"));
}

// A stamp taken when a token was found stands for it until any session ends, the clock is
// moved on or its idle time runs out; then the token must be looked up again.
TEST(SessionsTest, AStampHoldsOnlyWhileNoSessionEndedAndTimeIsLeft) {
  using namespace std::chrono_literals;
  struct Case {
    const char* what;
    void (*act)(Sessions&, const std::string& other, Sessions::Clock::time_point& now);
    bool valid;
  };
  const Case cases[] = {
      {"nothing happened", [](Sessions&, const std::string&, Sessions::Clock::time_point& now) { now += 59s; }, true},
      {"another session closed", [](Sessions& s, const std::string& other, auto&) { s.Close(other); }, false},
      {"the user's sessions closed", [](Sessions& s, const std::string&, auto&) { s.CloseUser("DEMO01", 1); }, false},
      {"idle time ran out", [](Sessions&, const std::string&, Sessions::Clock::time_point& now) { now += 60s; }, false},
      {"clock moved on", [](Sessions& s, const std::string&, auto&) { s.AdvanceClock(1s); }, false},
  };
  for (const Case& c : cases) {
    Sessions::Clock::time_point now{};
    Sessions sessions(60s, [&now] { return now; });
    const std::string token = sessions.Open(Session{1, "DEMO01", "admin"});
    const std::string other = sessions.Open(Session{2, "DEMO01", "wang"});
    Sessions::Stamp stamp;
    ASSERT_TRUE(sessions.Touch(token, &stamp));
    c.act(sessions, other, now);
    EXPECT_EQ(sessions.StillValid(stamp), c.valid) << c.what;
  }
}

// Five wrong passwords within the window lock the account, each further lock twice as long;
// wrong passwords spread wider than the window never lock; a right one starts over.
TEST(SessionsTest, WrongPasswordsLockTheAccountForAGrowingTime) {
  using namespace std::chrono_literals;
  Sessions::Clock::time_point now{};
  Sessions sessions(60s, [&now] { return now; });
  auto failTimes = [&](const std::string& account, int times) {
    for (int i = 0; i < times; ++i) sessions.LoginFailed(account);
  };
  failTimes("F\nadmin", Sessions::kLoginFailures - 1);
  EXPECT_FALSE(sessions.LoginLocked("F\nadmin"));
  failTimes("F\nadmin", 1);
  ASSERT_TRUE(sessions.LoginLocked("F\nadmin"));
  EXPECT_EQ(*sessions.LoginLocked("F\nadmin"), Sessions::kFirstLock);
  EXPECT_FALSE(sessions.LoginLocked("F\nother")) << "other accounts are not affected";
  now += Sessions::kFirstLock;
  EXPECT_FALSE(sessions.LoginLocked("F\nadmin"));
  failTimes("F\nadmin", Sessions::kLoginFailures);
  EXPECT_EQ(*sessions.LoginLocked("F\nadmin"), 2 * Sessions::kFirstLock);
  now += 2 * Sessions::kFirstLock;
  for (int lock = 0; lock < 8; ++lock) {
    failTimes("F\nadmin", Sessions::kLoginFailures);
    now += *sessions.LoginLocked("F\nadmin");
  }
  failTimes("F\nadmin", Sessions::kLoginFailures);
  EXPECT_EQ(*sessions.LoginLocked("F\nadmin"), Sessions::kLongestLock);

  for (int i = 0; i < 3 * Sessions::kLoginFailures; ++i) {
    sessions.LoginFailed("F\nslow");
    now += Sessions::kLoginWindow / (Sessions::kLoginFailures - 1);
  }
  EXPECT_FALSE(sessions.LoginLocked("F\nslow"));
  failTimes("F\nright", Sessions::kLoginFailures - 1);
  sessions.LoginSucceeded("F\nright");
  failTimes("F\nright", 1);
  EXPECT_FALSE(sessions.LoginLocked("F\nright"));
}

// Exact matches on a value are written so that the family's index on the field serves them
// (the empty value, which also matches a missing field, is left to the factory's index).
TEST(ListQueryTest, ExactMatchesUseTheIndexes) {
  TempDir dir;
  Connection db(dir.path / "plan.db");
  RouteTable table = RouteTable::Parse(
      R"({"families": {"item": {"id": "ID", "factory": "cUCode", "indexed": ["cCode", "nQty", "fPrice"],)"
      R"( "fields": {"ID": "int", "cUCode": "string", "cCode": "string", "nQty": "int", "fPrice": "double"}}},)"
      R"( "routes": []})",
      false);
  RecordStore::EnsureTables(db, table);
  const Family& family = *table.FindFamily("item");
  struct Case {
    const char* field;
    std::string value;
  } cases[] = {{"cCode", "A01"}, {"nQty", "7"}, {"nQty", "-3"}, {"fPrice", "2.5"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.field) + " = '" + c.value + "'");
    Condition condition = MakeCondition(family, c.field, c.value, false);
    std::string expr = std::string("json_extract(doc, '$.") + c.field + "')";
    auto plan =
        db.Prepare("EXPLAIN QUERY PLAN SELECT id FROM f_item WHERE ucode = ? AND " + ExactMatchSql(condition, expr));
    std::string text;
    while (plan.Step()) text += plan.Text(3) + "\n";
    EXPECT_NE(text.find(std::string("INDEX f_item_") + c.field), std::string::npos) << text;
    EXPECT_EQ(text.find("SCAN"), std::string::npos) << text;
  }
}

// The groups read row by row are those of the grouped JSON text: in first-come order with the
// same keys and sums, also for a key missing from a record and a key that the covering index
// holds; in any order they are the same set.
TEST(RecordStoreTest, EachGroupReadsTheGroupsOfGroupTotals) {
  TempDir dir;
  Connection db(dir.path / "groups.db");
  RouteTable table = RouteTable::Parse(
      R"({"families": {"cell": {"id": "ID", "factory": "cUCode", "stored": ["nOrder", "cSize", "nQty"],)"
      R"( "covering": [["nOrder", "cSize", "nQty"]],)"
      R"( "fields": {"ID": "int", "cUCode": "string", "nOrder": "int", "cSize": "string", "nQty": "int"}}},)"
      R"( "routes": []})",
      false);
  RecordStore::EnsureTables(db, table);
  RecordStore store(db, *table.FindFamily("cell"), "F1");
  for (const char* doc :
       {R"({"nOrder":9,"cSize":"M","nQty":3})", R"({"nOrder":2,"cSize":"L","nQty":5})",
        R"({"nOrder":9,"cSize":"M","nQty":4})", R"({"nOrder":2,"nQty":1})", R"({"nOrder":9,"cSize":"S","nQty":2})"})
    store.Insert(doc, nullptr);
  RecordStore(db, *table.FindFamily("cell"), "F2").Insert(R"({"nOrder":9,"cSize":"M","nQty":100})", nullptr);
  const Family& family = *table.FindFamily("cell");
  const std::vector<RecordStore::GroupKey> keys{RecordStore::GroupKey(family.Find("nOrder")),
                                                RecordStore::GroupKey(family.Find("cSize"))};
  const std::vector<RecordStore::GroupSum> sums{{family.Find("nQty"), nullptr, 0}};
  const auto read = [&](bool firstCome) {
    std::vector<std::string> out;
    store.EachGroup({}, keys, sums, firstCome, [&](const Statement& row) {
      out.push_back(row.Text(0) + "/" + row.Text(1) + "=" + std::to_string(std::llround(row.Real(2))));
    });
    return out;
  };
  const std::vector<std::string> expected{"9/M=7", "2/L=5", "2/=1", "9/S=2"};
  EXPECT_EQ(read(true), expected);
  EXPECT_EQ(store.GroupTotals({}, keys, sums),
            R"([{"g0":9,"g1":"M","s0":7.0},{"g0":2,"g1":"L","s0":5.0},{"g0":2,"g1":null,"s0":1.0},)"
            R"({"g0":9,"g1":"S","s0":2.0}])");
  auto any = read(false);
  std::sort(any.begin(), any.end());
  auto sorted = expected;
  std::sort(sorted.begin(), sorted.end());
  EXPECT_EQ(any, sorted);
}

// Rows read in order come in Select's order (the sort field, ties by id, or the id either way),
// through the id-led covering index or, for a field it lacks, the table, with the query's
// conditions; their columns are the fields asked.
TEST(RecordStoreTest, EachRowInOrderFollowsSelect) {
  TempDir dir;
  Connection db(dir.path / "rows.db");
  RouteTable table = RouteTable::Parse(
      R"({"families": {"cell": {"id": "ID", "factory": "cUCode", "stored": ["cSize", "nQty"],)"
      R"( "covering": [["ID", "cSize", "nQty"]],)"
      R"( "fields": {"ID": "int", "cUCode": "string", "cSize": "string", "nQty": "int", "cMemo": "string"}}},)"
      R"( "routes": []})",
      false);
  RecordStore::EnsureTables(db, table);
  RecordStore store(db, *table.FindFamily("cell"), "F1");
  for (const char* doc : {R"({"cSize":"M","nQty":3,"cMemo":"b"})", R"({"cSize":"L","nQty":5,"cMemo":"a"})",
                          R"({"cSize":"M","nQty":3,"cMemo":"c"})", R"({"nQty":1})", R"({"cSize":"S","nQty":2})"})
    store.Insert(doc, nullptr);
  RecordStore(db, *table.FindFamily("cell"), "F2").Insert(R"({"cSize":"M","nQty":0})", nullptr);
  const Family& family = *table.FindFamily("cell");
  struct Case {
    const char* sort;  // null: by id
    bool descending;
    const char* size;  // an exact cSize, or null
  } cases[] = {{nullptr, false, nullptr}, {nullptr, true, nullptr}, {"nQty", false, nullptr},
               {"nQty", true, nullptr},   {"cMemo", true, nullptr}, {"nQty", false, "M"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.sort ? c.sort : "id") + (c.descending ? " desc" : " asc") + (c.size ? " M" : ""));
    RecordQuery query;
    if (c.sort) query.sortField = family.Find(c.sort);
    query.descending = c.descending;
    if (c.size) AddCondition(query, MakeCondition(family, "cSize", c.size, false));
    std::vector<long long> selected, read;
    for (const StoredRecord& record : store.Select(query)) selected.push_back(record.id);
    std::string sizes;
    store.EachRow(
        query, {family.Find("cSize"), family.Find("nQty")},
        [&](const Statement& row) {
          read.push_back(row.Int(0));
          sizes += (row.IsNull(1) ? std::string("-") : row.Text(1)) + std::to_string(row.Int(2)) + " ";
        },
        true);
    EXPECT_EQ(read, selected);
    if (!c.sort && !c.descending && !c.size) {
      EXPECT_EQ(sizes, "M3 L5 M3 -1 S2 ");
    }
  }
}

// A stored field's column holds the document's value however the row was written: through
// Insert (which fills the columns itself), by a plain INSERT of the document alone, and after
// each update (one that keeps every stored value writes no column); a field the document lacks
// stays empty.
TEST(RecordStoreTest, StoredColumnsFollowTheDocumentOnEveryWrite) {
  TempDir dir;
  Connection db(dir.path / "stored.db");
  RouteTable table = RouteTable::Parse(
      R"({"families": {"cell": {"id": "ID", "factory": "cUCode", "stored": ["nOrder", "cSize", "fQty"],)"
      R"( "indexed": ["cSize"], "fields": {"ID": "int", "cUCode": "string", "nOrder": "int", "cSize": "string",)"
      R"( "fQty": "double", "cMemo": "string"}}}, "routes": []})",
      false);
  RecordStore::EnsureTables(db, table);
  RecordStore store(db, *table.FindFamily("cell"), "F1");
  const auto columns = [&db](long long id) {
    auto row = db.Prepare(
        "SELECT quote(s_nOrder) || '/' || quote(s_cSize) || '/' || quote(s_fQty) FROM f_cell "
        "WHERE id = ?");
    row.Bind(1, id);
    return row.Step() ? row.Text(0) : std::string("missing");
  };
  const auto plainInsert = [&db](const char* doc) {
    db.Prepare("INSERT INTO f_cell (ucode, doc) VALUES ('F1', ?)").Bind(1, std::string_view(doc)).Run();
    return db.LastInsertId();
  };
  struct Case {
    const char* doc;
    const char* expected;
  };
  const auto docOf = [&db](long long id) {
    auto row = db.Prepare("SELECT doc FROM f_cell WHERE id = ?");
    row.Bind(1, id);
    return row.Step() ? row.Text(0) : std::string("missing");
  };
  // Every kind a member can have; the columns bound from the parsed document are those SQLite
  // extracts from its text, and the text is stored as SQLite's json() would store it.
  const Case cases[] = {
      {R"({"nOrder":9,"cSize":"M","fQty":1.5})", "9/'M'/1.5"},
      {R"({"cSize":"L"})", "NULL/'L'/NULL"},
      {R"({})", "NULL/NULL/NULL"},
      {R"({"nOrder":true,"cSize":{"a":[1,2]},"fQty":-2.5e-7})", R"(1/'{"a":[1,2]}'/-2.5e-07)"},
      {R"({"nOrder":18446744073709551615,"cSize":"a\"b\u00e9","fQty":false})", "1.84467440737095516156e+19/'a\"bé'/0"},
      {R"({"nOrder":-3,"cSize":[null,"x"],"fQty":2})", R"(-3/'[null,"x"]'/2)"},
      {R"({"nOrder":null,"cSize":"","fQty":1e300})", "NULL/''/1.0e+300"}};
  for (const Case& c : cases) {
    const long long json = store.Insert(c.doc, nullptr);
    EXPECT_EQ(columns(json), c.expected) << c.doc;
    EXPECT_EQ(columns(plainInsert(c.doc)), c.expected) << c.doc;
    rapidjson::Document parsed;
    parsed.Parse(c.doc);
    const std::string text = ToJsonText(parsed);
    const long long bound = store.Insert(parsed, text, nullptr);
    EXPECT_EQ(columns(bound), c.expected) << c.doc;
    EXPECT_EQ(docOf(bound), docOf(store.Insert(text, nullptr))) << c.doc;
  }
  const long long id = store.Insert(R"({"nOrder":1,"cSize":"S"})", nullptr);
  // Each update in turn: the columns after it, and whether they (and their indexes) were
  // written again: a change of the other members alone leaves them untouched.
  struct Update {
    const char* doc;
    const char* expected;
    bool rewritten;
  };
  const Update updates[] = {{R"({"nOrder":2,"fQty":3.25})", "2/NULL/3.25", true},
                            {R"({"nOrder":2,"fQty":3.25,"cMemo":"x"})", "2/NULL/3.25", false},
                            {R"({"nOrder":2,"fQty":3.25,"cMemo":"y"})", "2/NULL/3.25", false},
                            {R"({"nOrder":2.0,"fQty":3.25,"cMemo":"y"})", "2.0/NULL/3.25", true},
                            {R"({"nOrder":2.0,"cSize":"M","cMemo":"y"})", "2.0/'M'/NULL", true},
                            {R"({"cMemo":"y"})", "NULL/NULL/NULL", true}};
  for (const Update& u : updates) {
    const long long before = db.TotalChanges();
    store.Update(id, u.doc, nullptr);
    EXPECT_EQ(columns(id), u.expected) << u.doc;
    EXPECT_EQ(db.TotalChanges() - before, u.rewritten ? 2 : 1) << u.doc;
  }
  store.Update(id, R"({"cSize":"M"})", nullptr);
  // The index of the stored field finds the rows by their columns.
  RecordQuery query;
  AddCondition(query, MakeCondition(*table.FindFamily("cell"), "cSize", "M", false));
  EXPECT_EQ(store.Count(query), 5);
}

// A product sum rounds each record's product, or with roundTimes the multiplier first (a piece
// rate of 0.12345 pays 0.1235 a piece, as the statements do).
TEST(RecordStoreTest, ProductSumsRoundTheProductOrTheMultiplier) {
  TempDir dir;
  Connection db(dir.path / "sums.db");
  RouteTable table = RouteTable::Parse(
      R"({"families": {"rec": {"id": "ID", "factory": "cUCode",)"
      R"( "fields": {"ID": "int", "cUCode": "string", "cWho": "string", "nNum": "int", "fRate": "double"}}},)"
      R"( "routes": []})",
      false);
  RecordStore::EnsureTables(db, table);
  RecordStore store(db, *table.FindFamily("rec"), "F1");
  for (const char* doc : {R"({"cWho":"a","nNum":10,"fRate":0.12345})", R"({"cWho":"a","nNum":3,"fRate":2.5})",
                          R"({"cWho":"b","nNum":7})"})
    store.Insert(doc, nullptr);
  const Family& family = *table.FindFamily("rec");
  const FieldDef* num = family.Find("nNum");
  const FieldDef* rate = family.Find("fRate");
  const std::vector<RecordStore::GroupKey> keys{RecordStore::GroupKey(family.Find("cWho"))};
  const std::vector<RecordStore::GroupSum> sums{{num, rate, 4, false}, {num, rate, 4, true}};
  std::vector<std::string> out;
  store.EachGroup({}, keys, sums, true, [&](const Statement& row) {
    out.push_back(row.Text(0) + ":" + std::to_string(std::llround(row.Real(1) * 1e4)) + "/" +
                  std::to_string(std::llround(row.Real(2) * 1e4)));
  });
  EXPECT_EQ(out, (std::vector<std::string>{"a:87345/87350", "b:0/0"}));
}

// A store made before fields were stored: at the next start their columns are filled, the
// compound index is made again over the columns (a sum seeks and covers on it), the document
// index of a stored field goes, and a later start leaves the indexes as they are.
TEST(RecordStoreTest, StoredFieldsMoveTheirIndexesOntoTheColumns) {
  TempDir dir;
  Connection db(dir.path / "migrate.db");
  const char* before =
      R"({"families": {"line": {"id": "ID", "factory": "cUCode", "indexed": ["cCode"], "compound": ["cCode", "cSize"],)"
      R"( "fields": {"ID": "int", "cUCode": "string", "cCode": "string", "cSize": "string", "nQty": "int"}}},)"
      R"( "routes": []})";
  RouteTable old = RouteTable::Parse(before, false);
  RecordStore::EnsureTables(db, old);
  {
    RecordStore store(db, *old.FindFamily("line"), "F1");
    store.Insert(R"({"cCode":"O1","cSize":"M","nQty":3})", nullptr);
    store.Insert(R"({"cCode":"O1","cSize":"M","nQty":4})", nullptr);
    store.Insert(R"({"cCode":"O2","cSize":"L","nQty":5})", nullptr);
  }
  RouteTable table = RouteTable::Parse(
      R"({"families": {"line": {"id": "ID", "factory": "cUCode", "indexed": ["cCode"],)"
      R"( "stored": ["cCode", "cSize", "nQty"], "compound": ["cCode", "cSize", "nQty"],)"
      R"( "fields": {"ID": "int", "cUCode": "string", "cCode": "string", "cSize": "string", "nQty": "int"}}},)"
      R"( "routes": []})",
      false);
  const auto indexes = [&] {
    std::vector<std::string> out;
    auto stmt = db.Prepare(
        "SELECT name || ': ' || sql FROM sqlite_master WHERE type = 'index' AND sql IS NOT NULL "
        "AND tbl_name = 'f_line' ORDER BY name");
    while (stmt.Step()) out.push_back(stmt.Text(0));
    return out;
  };
  for (int start = 0; start < 2; ++start) {
    SCOPED_TRACE(start == 0 ? "the start that stores the fields" : "a later start");
    RecordStore::EnsureTables(db, table);
    EXPECT_EQ(indexes(), (std::vector<std::string>{
                             "f_line_compound: CREATE INDEX f_line_compound ON f_line(ucode, s_cCode, s_cSize, s_nQty)",
                             "f_line_s_cCode: CREATE INDEX f_line_s_cCode ON f_line(ucode, s_cCode)",
                             "f_line_ucode: CREATE INDEX f_line_ucode ON f_line(ucode, id)"}));
    const RecordStore store(db, *table.FindFamily("line"), "F1");
    const std::string sum = "SELECT " + store.FieldSql("cSize") + ", SUM(" + store.FieldSql("nQty") +
                            ") FROM f_line WHERE ucode = 'F1' AND " + store.FieldSql("cCode") + " = 'O1' GROUP BY 1";
    auto plan = db.Prepare("EXPLAIN QUERY PLAN " + sum);
    std::string text;
    while (plan.Step()) text += plan.Text(3) + "\n";
    EXPECT_NE(text.find("COVERING INDEX f_line_compound (ucode=? AND s_cCode=?)"), std::string::npos) << text;
    auto total = db.Prepare(sum);
    ASSERT_TRUE(total.Step());
    EXPECT_EQ(total.Text(0), "M");
    EXPECT_EQ(total.Int(1), 7);
    EXPECT_FALSE(total.Step());
  }
  EXPECT_THROW((void)RecordStore(db, *table.FindFamily("line"), "F1").FieldSql("cOther"), std::logic_error);
}

// A query that fixes a selective field reads through that field's index, not through a covering
// index led by a field of far more records (a year's receipts of one process); an empty value,
// which also matches a missing field, names no index; a selective field needs an index.
TEST(RecordStoreTest, AQueryFixingASelectiveFieldReadsThroughItsIndex) {
  TempDir dir;
  Connection db(dir.path / "selective.db");
  const std::string fields =
      R"( "fields": {"ID": "int", "cUCode": "string", "cOrder": "string", "cProcess": "string", "nType": "int",)"
      R"( "nQty": "int"}}}, "routes": []})";
  const RouteTable table = RouteTable::Parse(
      R"({"families": {"rec": {"id": "ID", "factory": "cUCode", "indexed": ["cOrder", "cProcess", "nType"],)"
      R"( "selective": ["cOrder"], "stored": ["cOrder", "cProcess", "nType", "nQty"],)"
      R"( "covering": [["cProcess", "cOrder", "nType", "nQty"]],)" +
          fields,
      false);
  RecordStore::EnsureTables(db, table);
  RecordStore store(db, *table.FindFamily("rec"), "F1");
  for (const char* doc :
       {R"({"cOrder":"O1","cProcess":"P","nType":1,"nQty":2})", R"({"cOrder":"O1","cProcess":"P","nType":0,"nQty":5})",
        R"({"cOrder":"O2","cProcess":"P","nType":1,"nQty":7})", R"({"cProcess":"P","nType":1})"})
    store.Insert(doc, nullptr);
  const Family& family = *table.FindFamily("rec");
  const auto query = [&](const std::string& order) {
    RecordQuery q;
    AddCondition(q, MakeCondition(family, "cOrder", order, false));
    AddCondition(q, MakeCondition(family, "cProcess", "P", false));
    AddCondition(q, MakeCondition(family, "nType", "1", false));
    return q;
  };
  const std::string plan = store.QueryPlan(query("O1"));
  EXPECT_NE(plan.find("INDEX f_rec_s_cOrder (ucode=? AND s_cOrder=?)"), std::string::npos) << plan;
  ASSERT_EQ(store.Select(query("O1")).size(), 1u);
  EXPECT_EQ(store.QueryPlan(query("")).find("f_rec_s_cOrder"), std::string::npos);
  EXPECT_EQ(store.Select(query("")).size(), 1u);
  EXPECT_THROW(
      (void)RouteTable::Parse(
          R"({"families": {"rec": {"id": "ID", "factory": "cUCode", "selective": ["cOrder"],)" + fields, false),
      std::exception);
}

// A store written before its fields were stored and covered gets, at the next start, the columns
// filled from the documents, the covering index (the row id among its columns) and its indexes on
// the columns, while the document index no longer declared is dropped; the start after writes
// nothing, and a sum that fixes the covered fields reads the index alone.
TEST(RecordStoreTest, AnOlderStoreGetsTheStoredColumnsAndIndexesOnce) {
  TempDir dir;
  Connection db(dir.path / "upgrade.db");
  const std::string fields =
      R"("fields": {"ID": "int", "cUCode": "string", "cCode": "string", "nQty": "int", "fPrice": "double"}}}, "routes": []})";
  const RouteTable before = RouteTable::Parse(
      R"({"families": {"item": {"id": "ID", "factory": "cUCode", "indexed": ["cCode", "nQty"], )" + fields, false);
  RecordStore::EnsureTables(db, before);
  {
    RecordStore store(db, *before.FindFamily("item"), "F1");
    for (const char* doc : {R"({"cCode":"A","nQty":2,"fPrice":1.5})", R"({"cCode":"A","nQty":3})", R"({"nQty":4})"})
      store.Insert(doc, nullptr);
  }
  const RouteTable after = RouteTable::Parse(
      R"({"families": {"item": {"id": "ID", "factory": "cUCode", "indexed": ["nQty"], "stored": ["cCode", "nQty"],)"
      R"( "covering": [["cCode", "ID", "nQty"]], )" +
          fields,
      false);
  RecordStore::EnsureTables(db, after);
  auto indexes = [&db] {
    std::string names;
    auto list = db.Prepare("SELECT name FROM sqlite_master WHERE type = 'index' AND tbl_name = 'f_item' ORDER BY name");
    while (list.Step()) names += list.Text(0) + " ";
    return names;
  };
  EXPECT_EQ(indexes(), "f_item_cover_cCode_ID_nQty f_item_s_nQty f_item_ucode ");
  auto columns = db.Prepare("SELECT IFNULL(s_cCode, '-'), s_nQty FROM f_item ORDER BY id");
  std::string filled;
  while (columns.Step()) filled += columns.Text(0) + columns.Text(1) + " ";
  EXPECT_EQ(filled, "A2 A3 -4 ");
  auto schemaVersion = [&db] {
    auto version = db.Prepare("PRAGMA schema_version");
    version.Step();
    return version.Int(0);
  };
  const long long schema = schemaVersion(), changes = db.TotalChanges();
  RecordStore::EnsureTables(db, after);
  EXPECT_EQ(schemaVersion(), schema);
  EXPECT_EQ(db.TotalChanges(), changes);
  EXPECT_EQ(indexes(), "f_item_cover_cCode_ID_nQty f_item_s_nQty f_item_ucode ");
  auto plan = db.Prepare("EXPLAIN QUERY PLAN SELECT SUM(s_nQty) FROM f_item WHERE ucode = 'F1' AND s_cCode = 'A'");
  std::string text;
  while (plan.Step()) text += plan.Text(3) + "\n";
  EXPECT_NE(text.find("COVERING INDEX f_item_cover_cCode_ID_nQty"), std::string::npos) << text;
}

// A trigger is made when missing, made again when its text changed (an older store gets the
// current one at its next start), left as it is when unchanged (nothing written) and dropped
// when no longer wanted.
TEST(RecordStoreTest, EnsureTriggerReplacesOnlyAChangedTrigger) {
  TempDir dir;
  Connection db(dir.path / "triggers.db");
  db.Exec("CREATE TABLE t (id INTEGER PRIMARY KEY, v INTEGER); CREATE TABLE seen (v INTEGER)");
  const std::string older = "CREATE TRIGGER t_seen AFTER UPDATE ON t BEGIN INSERT INTO seen VALUES(1); END";
  const std::string current = "CREATE TRIGGER t_seen AFTER UPDATE OF v ON t BEGIN INSERT INTO seen VALUES(2); END";
  const auto stored = [&db] {
    auto row = db.Prepare("SELECT sql FROM sqlite_master WHERE type = 'trigger' AND name = 't_seen'");
    return row.Step() ? row.Text(0) : std::string("none");
  };
  const auto schemaVersion = [&db] {
    auto version = db.Prepare("PRAGMA schema_version");
    version.Step();
    return version.Int(0);
  };
  EnsureTrigger(db, "t_seen", older);
  EXPECT_EQ(stored(), older);
  EnsureTrigger(db, "t_seen", current);
  EXPECT_EQ(stored(), current);
  const long long schema = schemaVersion();
  EnsureTrigger(db, "t_seen", current);
  EXPECT_EQ(schemaVersion(), schema);
  db.Exec("INSERT INTO t VALUES(1, 0); UPDATE t SET v = 5");
  {
    auto fired = db.Prepare("SELECT group_concat(v) FROM seen");
    ASSERT_TRUE(fired.Step());
    EXPECT_EQ(fired.Text(0), "2");
  }
  EnsureTrigger(db, "t_seen", "");
  EXPECT_EQ(stored(), "none");
}

// A listed record reads exactly as the single record SQLite makes: the id, the factory code and
// empty secret and transient members set on the stored document, also for an empty document,
// texts that hold a member's name, and documents stored before a member was declared.
TEST(RecordStoreTest, ListedRecordsReadAsSqliteMakesThem) {
  TempDir dir;
  Connection db(dir.path / "list.db");
  RouteTable table = RouteTable::Parse(
      R"({"families": {"user": {"id": "ID", "factory": "cUCode", "secret": "cPass", "transient": ["cOld"],)"
      R"( "fields": {"ID": "int", "cUCode": "string", "cName": "string", "cPass": "string", "cOld": "string",)"
      R"( "nQty": "int"}}}, "routes": []})",
      false);
  RecordStore::EnsureTables(db, table);
  const Family& family = *table.FindFamily("user");
  const char* docs[] = {
      R"({})",
      R"({"cName":"毛衣","nQty":3})",
      R"({"cName":"ID","nQty":-1})",
      R"({"cName":"a\"b\\c\n\u0001"})",
      R"({"cName":"x","cPass":"old","ID":99})",  // stored before the members were declared
      R"({"nested":{"cUCode":"x"}})",
      R"({"nQty":1,"cName":"cOld"})",
      R"({"cName":"\"ID"})",
      R"({"cOld":"1"})",                          // a member's key first in the document
      R"({"cName":"ID\"x\""})",                   // its name before an escaped quote
      R"({"cName":"IIDD PPss cUCod","ID":5})",    // a member's letters often before it, its key last
      R"({"cName":"\"cUCod\"cPas\"I\"D\"cOl"})",  // keys cut short, next to quotes
      R"({"cName":"x\"cOld"})",                   // a key's name whose quote ends the document
  };
  for (const char* factory : {"F001", "F\"2", "厂3"}) {
    SCOPED_TRACE(factory);
    RecordStore store(db, family, factory);
    for (const char* doc : docs) {
      const long long id = store.Insert(doc, nullptr);
      // Made without reading it back, where it can be, it is what Get reads.
      if (const auto made = store.ClientDocOf(doc, id)) {
        EXPECT_EQ(*made, store.Get(id)->json) << doc;
      }
    }
    RecordQuery all;
    auto listed = store.Select(all);
    ASSERT_EQ(listed.size(), std::size(docs));
    std::string array = "[";
    for (const auto& record : listed) {
      auto single = db.Prepare(
          "SELECT json_set(doc, '$.ID', id, '$.cUCode', ucode, '$.cPass', '', '$.cOld', '') "
          "FROM f_user WHERE id = ?");
      single.Bind(1, record.id);
      ASSERT_TRUE(single.Step());
      EXPECT_EQ(record.json, single.Text(0));
      array += (array.size() > 1 ? "," : "") + single.Text(0);
    }
    // The same records written straight into a reply, after what it holds already.
    std::string reply = "{\"data\":";
    store.AppendSelected(all, reply);
    EXPECT_EQ(reply, "{\"data\":" + array + "]");
  }
}

// A family with a secret marker: the list answers the marker for a stored secret (the fast
// reply and SQLite's alike), an update carrying it keeps the hash, an empty value removes it and
// other text replaces it; only a salted hash is ever stored.
TEST(RecordStoreTest, ASecretMarkerKeepsRemovesOrReplacesTheStoredHash) {
  TempDir dir;
  Connection db(dir.path / "marker.db");
  RouteTable table = RouteTable::Parse(
      R"({"families": {"issuer": {"id": "ID", "factory": "cucode", "secret": "cPass", "secretMarker": "******",)"
      R"( "fields": {"ID": "int", "cucode": "string", "cName": "string", "cPass": "string"}}}, "routes": []})",
      false);
  RecordStore::EnsureTables(db, table);
  RecordStore store(db, *table.FindFamily("issuer"), "F1");
  auto save = [&](long long id, const std::string& pass) {
    rapidjson::Document doc;
    doc.Parse(("{\"cName\":\"甲\",\"cPass\":\"" + pass + "\"}").c_str());
    return StoreRecord(store, doc, "F1", id);
  };
  auto listed = [&](long long id) {
    std::string reply;
    RecordQuery all;
    store.AppendSelected(all, reply);
    rapidjson::Document doc;
    doc.Parse(reply.c_str());
    for (const auto& record : doc.GetArray())
      if (record["ID"].GetInt64() == id) return std::string(record["cPass"].GetString());
    return std::string("?");
  };
  const long long id = save(0, Base64Encode("Pass-One"));
  const std::string first = store.SecretHash(id).value_or("");
  EXPECT_TRUE(VerifyPassword("Pass-One", first));
  EXPECT_EQ(first.find("Pass-One"), std::string::npos);
  struct Case {
    const char* name;
    std::string sent;
    const char* password;  // the one the hash verifies, null for none
    const char* listed;
  } cases[] = {
      {"the marker keeps it", "******", "Pass-One", "******"},
      {"other text replaces it", Base64Encode("Pass-Two"), "Pass-Two", "******"},
      {"the marker again keeps the new one", "******", "Pass-Two", "******"},
      {"an empty value removes it", "", nullptr, ""},
      {"the marker keeps none as none", "******", nullptr, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    save(id, c.sent);
    const std::string hash = store.SecretHash(id).value_or("");
    if (c.password)
      EXPECT_TRUE(VerifyPassword(c.password, hash));
    else
      EXPECT_EQ(hash, "");
    EXPECT_EQ(listed(id), c.listed);
    rapidjson::Document one;
    one.Parse(store.Get(id)->json.c_str());
    EXPECT_STREQ(one["cPass"].GetString(), c.listed) << "as SQLite makes it";
  }
}

// Every page of a list is the slice of the whole ordered list that LIMIT and OFFSET over the
// plain query give: for day bounds of every length (the whole value compared where the index
// can range over it), values with a time, without one, shorter, missing or not ASCII, sort keys
// shared by many records in either direction, missing sort keys, and again after records are
// added, changed and deleted; each page also once the query's count (or its totals) was kept,
// where a page in the later half is read from the end. A later page finds its ids in the id-led
// index alone.
TEST(RecordStoreTest, EveryPageIsTheSliceOfThePlainQuery) {
  TempDir dir;
  Connection db(dir.path / "pages.db");
  RouteTable table = RouteTable::Parse(
      R"({"families": {"move": {"id": "ID", "factory": "cUCode", "stored": ["dDate"], "indexed": ["dDate"],)"
      R"( "covering": [["ID", "dDate"]], "fields": {"ID": "int", "cUCode": "string", "dDate": "string",)"
      R"( "cColor": "string", "nQty": "int", "cMemo": "string"}}}, "routes": []})",
      false);
  RecordStore::EnsureTables(db, table);
  const Family& family = *table.FindFamily("move");
  RecordStore store(db, family, "F1");
  // As the service's requests: each sees the writes counted before it, a write moves the count.
  std::atomic<std::uint64_t> writes{0};
  RecordCounts counts(writes);
  const char* const dates[] = {"2026-03-01 08:00:00",
                               "2026-03-01",
                               "2026-02-28 23:59:59",
                               "2026-03-02 00:00:00",
                               "2026-03",
                               nullptr,
                               "2026-03-01T23:59",
                               "2026-03-01日",
                               "",
                               "2026-03-0",
                               "2026-03-10 10:00:00",
                               "2026-02-28"};
  const char* const colours[] = {"B", "A", "C", "A"};
  auto insert = [&](int n) {
    std::string doc = "{";
    if (const char* date = dates[n % std::size(dates)]) doc += std::string("\"dDate\":\"") + date + "\",";
    doc += std::string("\"cColor\":\"") + colours[n % std::size(colours)] + "\",\"nQty\":" + std::to_string(n % 3) +
           ",\"cMemo\":\"m" + std::to_string(n % 5) + "\"}";
    return store.Insert(doc, nullptr);
  };
  std::vector<long long> ids;
  for (int n = 0; n < 60; ++n) {
    ids.push_back(insert(n));
    RecordStore(db, family, "F2").Insert(R"({"dDate":"2026-03-01","cColor":"A","nQty":1})", nullptr);
  }
  struct Bound {
    Compare compare;
    const char* day;
  };
  struct Case {
    const char* sort;  // null: by id
    bool descending;
    std::vector<Bound> bounds;
  } cases[] = {
      {nullptr, false, {}},
      {nullptr, true, {{Compare::DayFrom, "2026-03-01"}}},
      {nullptr, false, {{Compare::DayFrom, "2026-03-01"}, {Compare::DayTo, "2026-03-01"}}},
      {nullptr, false, {{Compare::DayFrom, "2026-03"}, {Compare::DayTo, "2026-03"}}},
      {nullptr, false, {{Compare::DayTo, "2026-03-0"}}},
      {nullptr, false, {{Compare::DayFrom, "2026-02-28 12:00"}, {Compare::DayTo, "2026-03-01 00:00"}}},
      {nullptr, false, {{Compare::DayFrom, "2026-03-01日"}}},
      {"cColor", false, {{Compare::DayFrom, "2026-02-28"}}},
      {"cColor", true, {{Compare::DayTo, "2026-03-02"}}},
      {"nQty", true, {}},
      {"cMemo", false, {{Compare::DayFrom, "2026-03-01"}, {Compare::DayTo, "2026-03-10"}}},
      {"dDate", false, {}},
      {"dDate", true, {{Compare::DayTo, "2026-03-02"}}},
  };
  auto check = [&](const char* when) {
    for (const Case& c : cases) {
      RecordQuery query;
      if (c.sort) query.sortField = family.Find(c.sort);
      query.descending = c.descending;
      // The plain query: each bound as the day of the value's first ten characters.
      std::string where = " WHERE ucode = 'F1'";
      std::vector<std::string> days;
      for (const Bound& bound : c.bounds) {
        Condition condition = MakeCondition(family, "dDate", bound.day, false);
        condition.compare = bound.compare;
        where += " AND " + ExactMatchSql(condition, "json_extract(doc, '$.dDate')");
        days.emplace_back(bound.day);
        AddCondition(query, condition);
      }
      const char* direction = c.descending ? " DESC" : " ASC";
      const std::string order =
          c.sort ? std::string(" ORDER BY json_extract(doc, '$.") + c.sort + "')" + direction + ", id ASC"
                 : std::string(" ORDER BY id") + direction;
      auto plain = db.Prepare("SELECT id FROM f_move" + where + order);
      for (size_t i = 0; i < days.size(); ++i) plain.Bind(static_cast<int>(i) + 1, days[i]);
      std::vector<long long> whole;
      while (plain.Step()) whole.push_back(plain.Int(0));
      // Pages of 1, 7 and 50 (one short page), plain, after the count and after the totals.
      enum class Kept { Nothing, Count, Totals };
      for (const auto& [size, kept] : {std::pair{1LL, Kept::Nothing},
                                       {7LL, Kept::Nothing},
                                       {1LL, Kept::Count},
                                       {7LL, Kept::Count},
                                       {7LL, Kept::Totals},
                                       {50LL, Kept::Count}}) {
        SCOPED_TRACE(std::string(when) + ", by " + (c.sort ? c.sort : "id") + direction + ", " +
                     std::to_string(c.bounds.size()) + " bounds, pages of " + std::to_string(size) + ", kept " +
                     std::to_string(static_cast<int>(kept)));
        RecordStore paged(db, family, "F1");
        if (kept != Kept::Nothing) paged.KeepCountsIn(counts, writes.load());
        if (kept == Kept::Totals)
          EXPECT_EQ(paged.Totals(query, {family.Find("nQty")}).find("\"nQty\""), 1u);
        else
          EXPECT_EQ(paged.Count(query), static_cast<long long>(whole.size()));
        query.limit = size;
        for (long long offset = 0; offset <= static_cast<long long>(whole.size()) + size; offset += size) {
          query.offset = offset;
          std::vector<long long> page;
          for (const StoredRecord& record : paged.Select(query)) page.push_back(record.id);
          const auto from = whole.begin() + std::min<std::ptrdiff_t>(offset, std::ssize(whole));
          EXPECT_EQ(page, std::vector<long long>(from, from + std::min<std::ptrdiff_t>(size, whole.end() - from)))
              << "at " << offset;
        }
        query.limit.reset();
        query.offset = 0;
      }
    }
  };
  check("as inserted");
  // Counts kept before the writes answer no page after them, not even to a store of before.
  RecordStore before(db, family, "F1");
  before.KeepCountsIn(counts, writes.load());
  EXPECT_EQ(before.Count(RecordQuery{}), 60);
  for (size_t i = 0; i < ids.size(); i += 4) store.Delete(ids[i]);
  for (size_t i = 1; i < ids.size(); i += 6) store.Patch(ids[i], R"({"cColor":"A","dDate":"2026-03-01 12:00:00"})");
  long long lastId = 0;
  for (int n = 60; n < 76; ++n) lastId = insert(n);
  ++writes;
  RecordStore after(db, family, "F1");
  after.KeepCountsIn(counts, writes.load());
  for (RecordStore* paged : {&before, &after}) {
    RecordQuery last;
    last.limit = 7;
    last.offset = 61 - 7;  // 60 - 15 deleted + 16 added
    const auto page = paged->Select(last);
    ASSERT_EQ(page.size(), 7u);
    EXPECT_EQ(page.back().id, lastId);
  }
  // A count kept before the writes is counted again after them.
  EXPECT_EQ(before.CountKept(RecordQuery{}), 61);
  EXPECT_EQ(after.CountKept(RecordQuery{}), 61);
  check("after writes");

  RecordQuery later;
  Condition from = MakeCondition(family, "dDate", "2026-03-01", false);
  from.compare = Compare::DayFrom;
  AddCondition(later, from);
  later.limit = 7;
  later.offset = 21;
  EXPECT_NE(store.QueryPlan(later).find("COVERING INDEX f_move_cover_ID_dDate"), std::string::npos)
      << store.QueryPlan(later);
}

// A commit leaves the checkpoint to the database's own thread: a log of more than 1000 pages
// reaches the database file while no one writes or closes it.
TEST(DatabaseTest, ALongLogIsCheckpointedAfterTheCommit) {
  TempDir dir;
  Database database(dir.path / "wal.db");
  {
    auto lease = database.Acquire();
    lease->Exec("CREATE TABLE blob (b BLOB)");
    Transaction tx(*lease, true);
    auto insert = lease->Prepare("INSERT INTO blob VALUES (zeroblob(65536))");
    for (int i = 0; i < 100; ++i) {
      insert.Run();
      insert.Reset();
    }
    tx.Commit();
  }
  ASSERT_TRUE(database.AwaitCheckpoints(1, std::chrono::seconds(20)));
  EXPECT_GE(std::filesystem::file_size(dir.path / "wal.db"), 6'000'000u);
}

// Connections opened ahead on the warming thread serve leases taken at once and read what was
// written before them; a store closed while it warms closes without waiting for the rest.
TEST(DatabaseTest, WarmedConnectionsServeTheLeasesOfABurst) {
  TempDir dir;
  {
    Database closing(dir.path / "warm.db");
    closing.WarmConnections(64);
  }
  Database database(dir.path / "warm.db");
  database.Acquire()->Exec("CREATE TABLE t (v INTEGER); INSERT INTO t VALUES (7)");
  database.WarmConnections(4);
  std::vector<Database::Lease> leases;
  for (int i = 0; i < 6; ++i) leases.push_back(database.Acquire());
  for (auto& lease : leases) {
    auto read = lease->Prepare("SELECT v FROM t");
    ASSERT_TRUE(read.Step());
    EXPECT_EQ(read.Int(0), 7);
  }
}

// A store of ten rows of about 3000 bytes that writes rewrite without a pause, each commit
// holding the writers' lock as the service's do: about ten pages through the log per commit.
struct SteadyWrites {
  TempDir dir;
  Database database;
  explicit SteadyWrites(const char* name) : database(dir.path / name) {
    auto lease = database.Acquire();
    lease->Exec("CREATE TABLE row (id INTEGER PRIMARY KEY, b BLOB)");
    for (int i = 0; i < 10; ++i) lease->Exec("INSERT INTO row (b) VALUES (zeroblob(3000))");
  }
  // The commits made; the longest wait for the writers' lock (stops once one waited `enough`).
  std::chrono::steady_clock::duration Write(int commits, std::chrono::seconds enough = std::chrono::seconds(3600)) {
    auto lease = database.Acquire();
    auto update = lease->Prepare("UPDATE row SET b = zeroblob(3000 + ?1 % 7)");
    auto longest = std::chrono::steady_clock::duration::zero();
    for (int i = 0; i < commits && longest < enough; ++i) {
      const auto asked = std::chrono::steady_clock::now();
      const std::unique_lock held = database.LockWriters();
      longest = std::max(longest, std::chrono::steady_clock::now() - asked);
      Transaction tx(*lease, true);
      update.Bind(1, static_cast<long long>(i)).Run();
      update.Reset();
      tx.Commit();
    }
    return longest;
  }
};

// Writes that never pause: the log still starts over (its header counts the times) instead of
// growing by every page written, it never holds much more than 8000 pages however slow the
// checkpoints are, and a checkpoint runs about once per 1000 pages instead of after every commit.
TEST(DatabaseTest, SteadyWritesStartTheLogOverAndCheckpointOncePerMark) {
  SteadyWrites store("steady.db");
  constexpr int kCommits = 6000;  // 60,000 pages through the log
  store.Write(kCommits);
  std::ifstream wal(store.dir.path / "steady.db-wal", std::ios::binary);
  unsigned char header[16] = {};
  ASSERT_TRUE(wal.read(reinterpret_cast<char*>(header), sizeof header));
  const unsigned long restarts = (static_cast<unsigned long>(header[12]) << 24) | (header[13] << 16) |
                                 (header[14] << 8) | header[15];  // the checkpoint sequence, big-endian
  EXPECT_GE(restarts, 2u);
  EXPECT_LT(std::filesystem::file_size(store.dir.path / "steady.db-wal"), 8100u * (4096u + 24u));
  EXPECT_TRUE(store.database.AwaitCheckpoints(10, std::chrono::seconds(20)));
  EXPECT_FALSE(store.database.AwaitCheckpoints(kCommits / 20, std::chrono::milliseconds(0)));
}

// Readers come and go while writes never pause: a reader can keep the log from starting over after
// a whole checkpoint, and the log then stays long with no checkpoint asked for. A writer that finds
// it so asks for one instead of waiting out its ten seconds.
TEST(DatabaseTest, AWriterWaitingOnALongLogAsksForTheCheckpointItWaitsFor) {
  SteadyWrites store("readers.db");
  std::atomic<bool> done{false};
  std::thread reader([&] {
    auto lease = store.database.Acquire();
    auto count = lease->Prepare("SELECT count(*) FROM row");
    while (!done) {
      Transaction tx(*lease, false);
      count.Step();
      count.Reset();
      std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
  });
  const auto longest = store.Write(4000, std::chrono::seconds(5));  // 40,000 pages through the log
  done = true;
  reader.join();
  EXPECT_LT(longest, std::chrono::seconds(5));
}

// An existing data folder is taken only when it is empty or loomserve's own; one that holds
// other files keeps its files and its rights.
TEST(DataFolderTest, AFolderOfOtherFilesIsRefusedAndLeftAsItWas) {
  namespace fs = std::filesystem;
  TempDir dir;
  fs::create_directories(dir.path / "docs");
  std::ofstream(dir.path / "docs" / "notes.txt") << "mine";
  fs::permissions(dir.path / "docs", fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec);
  Options options;
  options.dataDir = dir.path / "docs";
  try {
    Service service(options);
    ADD_FAILURE() << "took a folder of other files";
  } catch (const std::runtime_error& e) {
    EXPECT_NE(std::string(e.what()).find("holds other files"), std::string::npos) << e.what();
  }
  EXPECT_EQ(fs::status(dir.path / "docs").permissions() & fs::perms::all,
            fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec);
  EXPECT_EQ(std::distance(fs::directory_iterator(dir.path / "docs"), fs::directory_iterator()), 1);

  fs::create_directories(dir.path / "empty");
  options.dataDir = dir.path / "empty";
  { Service made(options); }
  options.dataDir = dir.path / "empty";
  { Service again(options); }  // now loomserve's own
  EXPECT_EQ(fs::status(dir.path / "empty").permissions() & fs::perms::all, fs::perms::owner_all);
}

// On a full disk loomserve still starts (reads and logins work): a start over a store it made
// before writes nothing into it.
TEST(DataFolderTest, AStartOverItsOwnStoreWritesNothing) {
  namespace fs = std::filesystem;
  TempDir dir;
  Options options;
  options.dataDir = dir.path / "data";
  options.adminPassword = "Start-Pass1";
  { Service made(options); }
  Service again(options);
  const fs::path wal = options.dataDir / "loomserve.db-wal";
  std::error_code error;
  EXPECT_TRUE(!fs::exists(wal, error) || fs::file_size(wal, error) == 0) << fs::file_size(wal, error) << " bytes";
}

// A store seeded while the administrator's duty was 管理员 gets 超级管理员 at its next start, once:
// a duty set back by hand afterwards stays, and a start that has nothing to change writes nothing.
TEST(DataFolderTest, TheSeededAdministratorBecomesSuperAdministratorOnce) {
  TempDir dir;
  Options options;
  options.dataDir = dir.path / "data";
  options.adminPassword = "Start-Pass1";
  const auto setDuty = [&](Service& service, const char* duty, bool asBefore) {
    auto lease = service.GetDatabase().Acquire();
    Transaction tx(*lease, true);
    RecordStore users(*lease, *service.Routes().FindFamily("user"), "DEMO01");
    const auto admin = FindRecord(users, "cUserID", "admin");
    ASSERT_TRUE(admin);
    rapidjson::Document doc;
    doc.Parse(admin->json.c_str(), admin->json.size());
    doc["cUserDuty"].SetString(duty, doc.GetAllocator());
    users.Update(admin->id, ToJsonText(doc), nullptr);
    if (asBefore) lease->Exec("DELETE FROM meta WHERE key = 'admin_duty_promoted'");
    tx.Commit();
  };
  const auto duty = [](Service& service) {
    auto lease = service.GetDatabase().Acquire();
    RecordStore users(*lease, *service.Routes().FindFamily("user"), "DEMO01");
    rapidjson::Document doc;
    const auto admin = FindRecord(users, "cUserID", "admin");
    doc.Parse(admin->json.c_str(), admin->json.size());
    return std::string(doc["cUserDuty"].GetString());
  };
  {
    Service made(options);
    EXPECT_EQ(duty(made), "超级管理员");
    setDuty(made, "管理员", true);  // as a store made before the duty changed
  }
  {
    Service again(options);
    EXPECT_EQ(duty(again), "超级管理员");
    setDuty(again, "管理员", false);  // set back by hand
  }
  Service third(options);
  EXPECT_EQ(duty(third), "管理员");
}

// A fresh store with the records of one family for the factories F1 and F2.
struct TwoFactoryStore {
  TempDir dir;
  Connection db{dir.path / "store.db"};
  const RouteTable table = RouteTable::Parse(EmbeddedRouteFiles(), true);
  const bool tablesMade = [this] {
    RecordStore::EnsureTables(db, table);
    return true;
  }();
  RecordStore f1, f2;
  explicit TwoFactoryStore(const char* family)
      : f1(db, *table.FindFamily(family), "F1"), f2(db, *table.FindFamily(family), "F2") {}
};

// The stock list's group tables hold, after every write of the stock rows (new rows, movements,
// a row moved to another group, deletions of a group's first and last rows, a key member that
// holds no text, a row stored without its columns) and for rows stored before they existed, the groups worked out from
// the rows: the first row's id, the rows, pieces, amount in cents and weight in 0.0001 of each.
TEST(FgStockGroupsTest, GroupTablesFollowEveryWriteOfTheStockRows) {
  TwoFactoryStore store(kFgStock);
  Connection& db = store.db;
  RecordStore &f1 = store.f1, &f2 = store.f2;
  const auto row = [](const std::string& style, const std::string& issuer, const std::string& size, int pieces,
                      double amount, double weight) {
    return R"({"cKuanhao":")" + style + R"(","cCangKu":"一号仓","cMainClrName":"C01","cMatchClrName":"C02",)" +
           R"("cCusCode":")" + issuer + R"(","cChiMa":)" + size + R"(,"nJianshu":)" + std::to_string(pieces) +
           R"(,"fAllAmount":)" + std::to_string(amount) + R"(,"fAllWeight":)" + std::to_string(weight) + "}";
  };
  // Each factory's groups from its rows, in key order: "keys|first|rows|pieces|amount|weight".
  const auto expected = [&](RecordStore& store, bool perIssuer) {
    std::map<std::string, std::vector<long long>> groups;
    for (const Row& stock : Stores::Parse(store.Select({}))) {
      std::string key;
      for (const char* name : {"cKuanhao", "cCangKu", "cMainClrName", "cMainClrCylinder", "cMatchClrName",
                               "cMatchClrCylinder", "cChiMa"}) {
        const auto member = stock.doc.FindMember(name);
        key += (member != stock.doc.MemberEnd() && member->value.IsString() ? member->value.GetString() : "");
        key += '/';
      }
      if (perIssuer) key += stock.Text("cCusCode") + '/';
      auto& group = groups.try_emplace(key, std::vector<long long>{stock.id, 0, 0, 0, 0}).first->second;
      group[0] = std::min(group[0], stock.id);
      group[1] += 1;
      group[2] += stock.Int("nJianshu");
      group[3] += std::llround(stock.Real("fAllAmount") * 100);
      group[4] += std::llround(stock.Real("fAllWeight") * 10000);
    }
    std::vector<std::string> out;
    for (const auto& [key, g] : groups)
      out.push_back(key + "|" + std::to_string(g[0]) + "|" + std::to_string(g[1]) + "|" + std::to_string(g[2]) + "|" +
                    std::to_string(g[3]) + "|" + std::to_string(g[4]));
    return out;
  };
  const auto kept = [&](const std::string& factory, bool perIssuer) {
    std::string keys;
    for (const char* name :
         {"cKuanhao", "cCangKu", "cMainClrName", "cMainClrCylinder", "cMatchClrName", "cMatchClrCylinder", "cChiMa"})
      keys += std::string(keys.empty() ? "" : " || ") + "s_" + name + " || '/'";
    if (perIssuer) keys += " || s_cCusCode || '/'";
    auto stmt = db.Prepare("SELECT " + keys + " AS k, id, rows, pieces, amount, weight FROM " +
                           (perIssuer ? kFgStockGroupsIssuer : kFgStockGroupsMerged) + " WHERE ucode = ? ORDER BY k");
    stmt.Bind(1, factory);
    std::vector<std::string> out;
    while (stmt.Step())
      out.push_back(stmt.Text(0) + "|" + std::to_string(stmt.Int(1)) + "|" + std::to_string(stmt.Int(2)) + "|" +
                    std::to_string(stmt.Int(3)) + "|" + std::to_string(stmt.Int(4)) + "|" +
                    std::to_string(stmt.Int(5)));
    return out;
  };
  const auto check = [&](const std::string& step) {
    SCOPED_TRACE(step);
    for (const bool perIssuer : {false, true}) {
      EXPECT_EQ(kept("F1", perIssuer), expected(f1, perIssuer)) << (perIssuer ? "per issuer" : "merged");
      EXPECT_EQ(kept("F2", perIssuer), expected(f2, perIssuer)) << (perIssuer ? "per issuer" : "merged");
    }
  };
  // Rows stored before the group tables exist are grouped when they are made.
  const long long a1 = f1.Insert(row("A", "BC001", R"("M")", 5, 62.5, 1.75), nullptr);
  const long long a2 = f1.Insert(row("A", "KH001", R"("M")", 3, 0.1, 0.35), nullptr);
  f2.Insert(row("A", "BC001", R"("M")", 7, 1, 1), nullptr);
  EnsureFgStockGroups(db);
  check("made over stored rows");
  EnsureFgStockGroups(db);
  check("made again at the next start");
  const long long a3 = f1.Insert(row("A", "BC001", R"("M")", 2, 0.2, 0.35), nullptr);
  const long long b1 = f1.Insert(row("B", "BC001", "7", 1, 0.3, 0.35), nullptr);
  f1.Insert(row("B", "KH001", R"("")", 4, 0.7, 0.7), nullptr);
  check("new rows, one with a number as its size");
  db.Exec("INSERT INTO f_fg_stock(ucode, doc) VALUES('F2', '" + row("A", "BC001", R"("M")", 2, 0.5, 0.5) + "')");
  check("a row stored without its columns");
  f1.Update(a1, row("A", "BC001", R"("M")", 1, 12.5, 0.35), nullptr);
  check("a movement");
  f1.Update(a1, row("A", "BC001", R"("L")", 1, 12.5, 0.35), nullptr);
  check("the first row of a group moved to another");
  f1.Delete(a2);
  check("a group's first row deleted");
  f1.Delete(b1);
  check("the row without a text size deleted");
  f1.Delete(a3);
  f1.Delete(a1);
  check("a group's last rows deleted");
  EXPECT_EQ(f1.DeleteAll(), 1);
  check("every row deleted");
  EXPECT_TRUE(kept("F1", true).empty());
}

// The stock document lines' group table and their done pieces hold, after every write of the
// lines (new lines, a change of pieces, a line moved to another document or order, a group's
// first and last lines deleted, members that hold no text or pieces that are no whole number, a
// warehouse of the line's own changed, a line stored without its columns) and for lines stored
// before they existed, what the lines of an order give when they are read one by one: the groups'
// first line's id, lines and whole pieces, and per document and warehouse the whole pieces of the
// lines that match a lookup.
TEST(SfLineGroupsTest, GroupTableFollowsEveryWriteOfTheLines) {
  TwoFactoryStore store(kSfLine);
  Connection& db = store.db;
  RecordStore &f1 = store.f1, &f2 = store.f2;
  constexpr const char* kKeys[] = {"cCode",         "cType",  "cMainClrName", "cMainClrInfo",
                                   "cMatchClrName", "cChiMa", "cSFMgnCode"};
  const auto line = [](const std::string& order, const std::string& document, const std::string& size,
                       const std::string& pieces, const std::string& warehouse = "") {
    return R"({"cCode":)" + order + R"(,"cType":"RK","cKuanhao":"K1","cMainClrName":"C01","cMainClrInfo":"红",)" +
           R"("cMatchClrName":"W","cChiMa":)" + size + R"(,"cSFMgnCode":")" + document + R"(","nJianshu":)" + pieces +
           (warehouse.empty() ? "" : R"(,"cCangKu":)" + warehouse) + "}";
  };
  using Filters = std::vector<std::pair<const char*, std::string>>;
  const std::vector<std::pair<std::string, Filters>> asked = {
      {"O1", {{"cType", "RK"}, {"cMainClrName", "C01"}, {"cMatchClrName", "W"}, {"cChiMa", "M"}}},
      {"O1", {{"cKuanhao", "K1"}, {"cType", "RK"}, {"cMainClrName", "C01"}, {"cMatchClrName", "W"}, {"cChiMa", ""}}},
      {"O1", {{"cMainClrName", "C01"}, {"cMatchClrName", "W"}}},
      {"O1", {{"cKuanhao", "K2"}, {"cMainClrName", "C01"}, {"cMatchClrName", "W"}}},
      {"O1", {{"cMainClrName", "C01"}, {"cMatchClrName", "W"}, {"cChiMa", "7"}}},
      {"O2", {{"cType", "RK"}, {"cMainClrName", "C01"}, {"cMatchClrName", "W"}}},
      {"12", {{"cMainClrName", "C01"}, {"cMatchClrName", "W"}}}};
  // "document|warehouse|pieces" per group of a lookup, as the lines read one by one give them.
  const auto counted = [&](const std::string& factory, const std::string& order, const Filters& filters) {
    const auto text = [](const std::string& value) {
      return "CASE WHEN typeof(" + value + ") = 'text' THEN " + value + " ELSE '' END";
    };
    std::string sql = "SELECT " + text("s_cSFMgnCode") + ", " + text("json_extract(doc, '$.cCangKu')") +
                      ", CASE WHEN typeof(s_nJianshu) IN ('integer', 'real') THEN CAST(s_nJianshu AS INTEGER) ELSE "
                      "0 END FROM f_sf_line WHERE ucode = ?1 AND s_cCode = ?2";
    for (const auto& [name, value] : filters)
      sql += value.empty() ? std::string(" AND (s_") + name + " = ? OR s_" + name + " IS NULL)"
                           : std::string(" AND s_") + name + " = ?";
    auto stmt = db.Prepare(sql);
    stmt.Bind(1, factory).Bind(2, order);
    for (size_t i = 0; i < filters.size(); ++i) stmt.Bind(static_cast<int>(i) + 3, filters[i].second);
    std::map<std::string, long long> sums;
    while (stmt.Step()) sums[stmt.Text(0) + "|" + stmt.Text(1)] += stmt.Int(2);
    std::vector<std::string> out;
    for (const auto& [group, pieces] : sums) out.push_back(group + "|" + std::to_string(pieces));
    return out;
  };
  const auto keptDone = [&](const std::string& factory, const std::string& order, const Filters& filters) {
    std::vector<std::string> out;
    EachDoneGroup(db, factory, order, filters,
                  [&](std::string_view document, std::string_view warehouse, long long pieces) {
                    out.push_back(std::string(document) + "|" + std::string(warehouse) + "|" + std::to_string(pieces));
                  });
    std::sort(out.begin(), out.end());
    return out;
  };
  // Each factory's groups from its lines that name an order, in key order: "keys|first|lines|pieces".
  const auto expected = [&](RecordStore& store) {
    std::map<std::string, std::vector<long long>> groups;
    for (const Row& stored : Stores::Parse(store.Select({}))) {
      if (stored.Text("cCode").empty()) continue;
      std::string key;
      for (const char* name : kKeys) key += stored.Text(name) + '/';
      const auto pieces = stored.doc.FindMember("nJianshu");
      const long long whole = pieces != stored.doc.MemberEnd() && pieces->value.IsNumber()
                                  ? static_cast<long long>(std::trunc(pieces->value.GetDouble()))
                                  : 0;
      auto& group = groups.try_emplace(key, std::vector<long long>{stored.id, 0, 0}).first->second;
      group[0] = std::min(group[0], stored.id);
      group[1] += 1;
      group[2] += whole;
    }
    std::vector<std::string> out;
    for (const auto& [key, g] : groups)
      out.push_back(key + "|" + std::to_string(g[0]) + "|" + std::to_string(g[1]) + "|" + std::to_string(g[2]));
    return out;
  };
  const auto kept = [&](const std::string& factory) {
    std::string keys;
    for (const char* name : kKeys) keys += std::string(keys.empty() ? "" : " || ") + "s_" + name + " || '/'";
    auto stmt = db.Prepare("SELECT " + keys + " AS k, id, rows, pieces FROM " + std::string(kSfLineGroups) +
                           " WHERE ucode = ? ORDER BY k");
    stmt.Bind(1, factory);
    std::vector<std::string> out;
    while (stmt.Step())
      out.push_back(stmt.Text(0) + "|" + std::to_string(stmt.Int(1)) + "|" + std::to_string(stmt.Int(2)) + "|" +
                    std::to_string(stmt.Int(3)));
    return out;
  };
  const auto check = [&](const std::string& step) {
    SCOPED_TRACE(step);
    EXPECT_EQ(kept("F1"), expected(f1));
    EXPECT_EQ(kept("F2"), expected(f2));
    for (const char* factory : {"F1", "F2"})
      for (size_t i = 0; i < asked.size(); ++i) {
        SCOPED_TRACE(std::string(factory) + " lookup " + std::to_string(i));
        const auto& [order, filters] = asked[i];
        EXPECT_EQ(keptDone(factory, order, filters), counted(factory, order, filters));
      }
  };
  // Lines stored before the group table exists are grouped when it is made.
  const long long a1 = f1.Insert(line(R"("O1")", "D1", R"("M")", "5"), nullptr);
  const long long a2 = f1.Insert(line(R"("O1")", "D1", R"("M")", "3", R"("二号仓")"), nullptr);
  f2.Insert(line(R"("O1")", "D1", R"("M")", "7"), nullptr);
  EnsureSfLineGroups(db);
  EnsureSfLineDonePieces(db);
  check("made over stored lines");
  EnsureSfLineGroups(db);
  EnsureSfLineDonePieces(db);
  check("made again at the next start");
  const long long a3 = f1.Insert(line(R"("O1")", "D2", R"("M")", "2.75"), nullptr);
  const long long b1 = f1.Insert(line(R"("O1")", "D1", "7", "1"), nullptr);
  f1.Insert(line(R"("O1")", "D1", R"("")", R"("4")"), nullptr);
  const long long n1 = f1.Insert(line("12", "D1", R"("M")", "6"), nullptr);
  f1.Insert(line(R"("")", "D1", R"("M")", "6"), nullptr);
  check("new lines: a number as size, pieces not whole or a text, an order that is no text or empty");
  db.Exec("INSERT INTO f_sf_line(ucode, doc) VALUES('F2', '" + line(R"("O1")", "D1", R"("M")", "2") + "')");
  check("a line stored without its columns");
  f1.Update(a1, line(R"("O1")", "D1", R"("M")", "-1"), nullptr);
  check("a change of pieces");
  f1.Update(a2, line(R"("O1")", "D1", R"("M")", "3", R"("一号仓")"), nullptr);
  check("a line's own warehouse changed");
  ASSERT_TRUE(f1.Patch(a2, R"({"cCangKu":null,"nJianshu":9})"));
  check("a line's warehouse and pieces changed in place");
  f1.Insert(line(R"("O1")", "D1", "null", "2", "5"), nullptr);
  check("a line without a size and with a number as its warehouse");
  f1.Update(a1, line(R"("O1")", "D3", R"("M")", "1"), nullptr);
  check("the first line of a group moved to another document");
  f1.Update(n1, line(R"("O2")", "D1", R"("M")", "6"), nullptr);
  check("a line without an order given one");
  f1.Update(a3, line(R"("")", "D2", R"("M")", "2"), nullptr);
  check("a group's only line without an order now");
  f1.Delete(a2);
  check("a group's first line deleted");
  f1.Delete(b1);
  check("the line without a text size deleted");
  f1.Delete(a1);
  check("a group's last line deleted");
  f1.DeleteAll();
  check("every line deleted");
  EXPECT_TRUE(kept("F1").empty());
  auto left = db.Prepare(std::string("SELECT COUNT(*) FROM ") + kSfLineDone + " WHERE ucode = 'F1'");
  ASSERT_TRUE(left.Step());
  EXPECT_EQ(left.Int(0), 0);
}

// The print counts kept per order hold, after every write of the tickets and the labels (new
// records, a print, an order changed, another factory's, deletions, a record stored without its
// columns) and for records stored before they existed, what the records of each order give when
// they are read and counted: the records whose nOrderId matches the order's id and those whose
// nPrint is a whole number above 0.
TEST(OrderPrintCountsTest, CountsFollowEveryWriteOfTheRecords) {
  for (const char* family : kPrintCountedFamilies) {
    SCOPED_TRACE(family);
    TwoFactoryStore store(family);
    Connection& db = store.db;
    RecordStore &f1 = store.f1, &f2 = store.f2;
    const auto record = [&](const std::string& order, const std::string& print, int n) {
      const std::string code = std::string(family) + std::to_string(n);
      return R"({"cBarCode":")" + code + R"(","cProductCode":")" + code + R"(","nOrderId":)" + order + R"(,"nPrint":)" +
             print + "}";
    };
    const auto check = [&](const std::string& step) {
      SCOPED_TRACE(step);
      for (const char* factory : {"F1", "F2"})
        for (const long long order : {7LL, 8LL, 9LL}) {
          SCOPED_TRACE(std::string(factory) + " " + std::to_string(order));
          Stores stores(db, store.table, factory);
          const std::vector<Row> rows = stores.Rows(family, {{"nOrderId", IntText(order)}});
          long long printed = 0;
          for (const Row& row : rows) printed += row.Int("nPrint") > 0;
          const PrintCounts kept = OrderPrintCounts(db, factory, family, order);
          EXPECT_EQ(kept.rows, static_cast<long long>(rows.size()));
          EXPECT_EQ(kept.printed, printed);
        }
    };
    int n = 0;
    const long long a1 = f1.Insert(record("7", "0", ++n), nullptr);
    const long long a2 = f1.Insert(record("7", "1", ++n), nullptr);
    f2.Insert(record("7", "2", ++n), nullptr);
    EnsureOrderPrintCounts(db);
    check("made over stored records");
    EnsureOrderPrintCounts(db);
    check("made again at the next start");
    const long long b1 = f1.Insert(record("8", "2.0", ++n), nullptr);
    f1.Insert(record("8", R"("1")", ++n), nullptr);
    f1.Insert(record("8", "true", ++n), nullptr);
    f1.Insert(record("8", "-1", ++n), nullptr);
    const long long b5 = f1.Insert(record("8.0", "3", ++n), nullptr);
    f1.Insert(record(R"("8")", "1", ++n), nullptr);
    f1.Insert(record("null", "1", ++n), nullptr);
    check("a print that is no whole number, and orders of a real number, a text or none");
    db.Exec("INSERT INTO f_" + std::string(family) + "(ucode, doc) VALUES('F2', '" + record("9", "1", ++n) + "')");
    check("a record stored without its columns");
    f1.Update(a1, record("7", "1", n + 100), nullptr);
    check("a record printed");
    f1.Update(a2, record("9", "1", n + 101), nullptr);
    check("a record moved to another order");
    ASSERT_TRUE(f1.Patch(b1, R"({"nPrint":0})"));
    check("a print taken back in place");
    f1.Delete(b5);
    check("a record deleted");
    f1.Delete(a1);
    check("an order's last record deleted");
    f1.DeleteAll();
    check("every record deleted");
  }
}

}  // namespace
}  // namespace loomserve
