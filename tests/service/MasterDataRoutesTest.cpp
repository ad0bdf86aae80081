// The master-data rules loomserve keeps itself: dictionary codes, system entries and categories,
// issuers' hidden passwords, settings created or changed by name.
#include "SharedServer.h"
#include "Text.h"
#include "testing/LoomserveProcess.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// Each test sends JSON through the inherited client_, checks the reply's code and then lists the
// records again, so a refusal is also shown to have changed nothing. AddChild and Codes form the
// write and read halves for the dictionary tests. Within a test the order of calls matters,
// because later expectations count on the entries earlier calls left behind.
class MasterDataRoutesTest : public SharedServerTest<MasterDataRoutesTest> {
 protected:
  // The length is that of the whole new code, parent included: 4 on the first level, 8 under
  // "0001". The texts go into the JSON unescaped, so a name must hold no quote or backslash; a
  // comma in it makes it a list of names.
  HttpReply AddChild(const std::string& parent, const std::string& category, const std::string& name, int length) {
    return client_.Call("POST", "/basic/treeclass/add/child/node", "",
                        "{\"cparentCode\":\"" + parent + "\",\"ctreeCate\":\"" + category + "\",\"ctreeName\":\"" +
                            name + "\",\"cucode\":\"DEMO01\",\"ntreeCodeLen\":" + std::to_string(length) + "}");
  }
  // Keeps the order of the server's listing, which callers rely on when they take back() or
  // compare the whole vector. The strings are copied, so they outlive the reply.
  std::vector<std::string> Codes(const std::string& category) {
    HttpReply reply = client_.Call("GET", "/basic/treeclass/get/treecate/list", "cTreeCate=" + UrlEscape(category));
    std::vector<std::string> codes;
    for (const auto& entry : reply.Data().GetArray()) codes.emplace_back(entry["cTreeCodeNew"].GetString());
    return codes;
  }
};

TEST_F(MasterDataRoutesTest, DictionaryCodesAndRefusals) {
  // A length that does not fit the level gives 100400, while a missing parent, a missing category
  // or a taken name gives 100409.
  struct Case {
    const char* name;
    std::string parent, category, entry;
    int length;
    const char* code;
  } cases[] = {
      {"first level", "", "仓库列表", "辅料仓", 4, "000000"},
      {"under a code", "0001", "仓库列表", "成品一区", 8, "000000"},
      {"the length of another level", "0001", "仓库列表", "成品二区", 6, "100400"},
      {"a parent that does not exist", "0099", "仓库列表", "无", 8, "100409"},
      {"an unknown category", "", "没有的类别", "无", 4, "100409"},
      {"a name taken on that level", "", "仓库列表", "成品仓", 4, "100409"},
  };
  // The rows run in order and the two accepted entries stay stored; the checks after the loop look
  // for exactly those.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(AddChild(c.parent, c.category, c.entry, c.length).Code(), c.code);
  }
  const std::vector<std::string> codes = Codes("仓库列表");
  EXPECT_NE(std::find(codes.begin(), codes.end(), "0006"), codes.end()) << "the next free number";
  // A child's code is its parent's code followed by its own four digits: "0001" and the first
  // number "0001" give "00010001".
  EXPECT_NE(std::find(codes.begin(), codes.end(), "00010001"), codes.end());

  // A deleted number is taken again only after the highest.
  ASSERT_TRUE(client_
                  .Call("POST", "/basic/treeclass/delete/child/node", "",
                        "{\"ctreeCate\": \"仓库列表\",\"ctreeCode\": \"0002\",\"cucode\": \"DEMO01\"}")
                  .Ok());
  // The first level went up to 0006 and 0002 has just been deleted, so the new entry must get 0007
  // and not fill the gap.
  ASSERT_TRUE(AddChild("", "仓库列表", "新仓", 4).Ok());
  // The first four digits are the first-level part of a code, whatever the length of the last one
  // listed.
  EXPECT_EQ(Codes("仓库列表").back().substr(0, 4), "0007");
  EXPECT_EQ(client_
                .Call("POST", "/basic/treeclass/delete/child/node", "",
                      "{\"cSortCode\": \"0001\",\"cSysItem\": \"1\",\"cTreeCate\": \"成衣尺码\",\"cTreeCode\": "
                      "\"0001\",\"cTreeName\": \"S\",\"cUCode\": \"DEMO01\"}")
                .Code(),
            "100409")
      << "a system entry stays";
  // The count shows that the refused delete left the category as it was.
  EXPECT_EQ(Codes("成衣尺码").size(), 5u);
}

// A "ctreeName" list goes in whole or not at all, numbered in list order after the siblings.
TEST_F(MasterDataRoutesTest, ANameListIsAddedWholeOrNotAtAll) {
  // A category of its own starts empty, so the exact codes and counts below depend on no other
  // entries.
  ASSERT_TRUE(client_
                  .Call("POST", "/basic/treeclass/add/root/node", "",
                        R"({"cTreeCate":"名单类","ctreeName":"名单类","cucode":"DEMO01"})")
                  .Ok());
  // The counts add up over the rows: three names give 3, the three refusals leave 3, and the last
  // two names make 5. In the second row 丁 is new, but it is not kept because 乙 is taken.
  const struct {
    const char* what;
    const char* names;
    const char* code;
    size_t entries;  // afterwards
  } cases[] = {
      {"three names", "甲,乙,丙", "000000", 3},
      {"one a sibling holds", "丁,乙", "100409", 3},
      {"one twice", "戊,戊", "100409", 3},
      {"no name", " , ,", "100400", 3},
      {"blanks around the names", " 己 ,庚", "000000", 5},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(AddChild("", "名单类", c.names, 4).Code(), c.code);
    EXPECT_EQ(Codes("名单类").size(), c.entries);
  }
  // The refused lists used up no numbers: the last two names follow directly as 0004 and 0005.
  EXPECT_EQ(Codes("名单类"), (std::vector<std::string>{"0001", "0002", "0003", "0004", "0005"}));
  HttpReply listed = client_.Call("GET", "/basic/treeclass/get/treecate/list", "cTreeCate=" + UrlEscape("名单类"));
  // Index 3 is the first name of the last list, stored without the blanks sent around it.
  EXPECT_EQ(std::string(listed.Data()[3]["cTreeName"].GetString()), "己");

  // Four digits number at most 9999 children of one parent.
  std::string many;
  // Builds "1,2,...,9998" with no leading comma, which leaves exactly one number free under 0001.
  for (int i = 1; i <= 9998; ++i) many += (i > 1 ? "," : "") + std::to_string(i);
  ASSERT_TRUE(AddChild("0001", "名单类", many, 8).Ok());
  EXPECT_EQ(AddChild("0001", "名单类", "满一,满二", 8).Code(), "100409") << "10000 children";
  // 9998 + 2 would pass 9999, so neither name went in, although the first alone would have fitted.
  EXPECT_EQ(Codes("名单类").size(), 5u + 9998u);
  // The same name by itself takes the last free number, giving 00019999; after that even one more
  // is refused.
  ASSERT_TRUE(AddChild("0001", "名单类", "满一", 8).Ok());
  const std::vector<std::string> codes = Codes("名单类");
  EXPECT_NE(std::find(codes.begin(), codes.end(), "00019999"), codes.end());
  EXPECT_EQ(AddChild("0001", "名单类", "满二", 8).Code(), "100409");
}

TEST_F(MasterDataRoutesTest, IssuerPasswordsAreHashedAndKept) {
  // The Base64 text is what is sent, so it is also the text that must not turn up in a listing.
  const std::string password = loomserve::Base64Encode("Kehu-Pass3");
  HttpReply added =
      client_.Call("POST", "/basic/fadanfang/add", "",
                   "{\"cCusName\":\"测试客户\",\"cLoginAccount\":\"ce\",\"cLoginPassword\":\"" + password + "\"}");
  ASSERT_TRUE(added.Ok()) << added.body;
  const long long id = added.Data().GetInt64();
  // Gives "?" unless exactly one issuer is found, so a failed lookup cannot pass for the empty,
  // removed password. Each use also checks that the body does not hold the password as sent.
  auto listedPassword = [&] {
    HttpReply list = client_.Call("GET", "/basic/fadanfang/get/list", "cCusName=" + UrlEscape("测试客户"));
    EXPECT_EQ(list.body.find(password), std::string::npos);
    return list.Data().Size() == 1u ? std::string(list.Data()[0]["cLoginPassword"].GetString()) : "?";
  };
  auto update = [&](const std::string& sent) {
    return client_
        .Call("POST", "/basic/fadanfang/update", "",
              "{\"ID\":" + std::to_string(id) + ",\"cCusName\":\"测试客户\",\"cLoginPassword\":\"" + sent + "\"}")
        .Ok();
  };
  EXPECT_EQ(listedPassword(), "******");
  ASSERT_TRUE(update("******"));
  EXPECT_EQ(listedPassword(), "******") << "the marker keeps it";
  ASSERT_TRUE(update(""));
  EXPECT_EQ(listedPassword(), "") << "an empty one removes it";
  // The issuer added at the start still holds this name, so a second one is refused even without a
  // login.
  EXPECT_EQ(client_.Call("POST", "/basic/fadanfang/add", "", "{\"cCusName\":\"测试客户\"}").Code(), "100409");
  // An id that matches no issuer is an error, not a silent success.
  EXPECT_EQ(client_.Call("POST", "/basic/fadanfang/invalid", "", "{\"bdeleted\":1,\"ids\":[\"999999\"]}").Code(),
            "100409");
}

TEST_F(MasterDataRoutesTest, SettingsAreCreatedOrChangedByName) {
  // ID is -1 in both calls, so the name alone decides whether a setting is created or changed.
  auto update = [this](const std::string& value, const std::string& memo) {
    return client_.Call("POST", "/basic/global/config/update", "",
                        "{\"ID\":-1,\"myName\":\"测试设置\",\"myValue\":\"" + value + "\",\"myMemo\":\"" + memo +
                            "\",\"cUCode\":\"DEMO01\"}");
  };
  ASSERT_TRUE(update("1", "0:关,1:开").Ok());
  ASSERT_TRUE(update("0", "").Ok());  // an empty note keeps the stored one
  HttpReply list = client_.Call("GET", "/basic/global/config/get/list", "Name=" + UrlEscape("测试设置"));
  // A single row proves that the second call changed the first call's setting and did not add
  // another.
  ASSERT_EQ(list.Data().Size(), 1u);
  EXPECT_STREQ(list.Data()[0]["myValue"].GetString(), "0");
  EXPECT_STREQ(list.Data()[0]["myMemo"].GetString(), "0:关,1:开");
}

}  // namespace
