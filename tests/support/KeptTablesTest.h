// The tests of the tables loomserve keeps by triggers: a loomserve of the test's own with a client
// logged in, writes straight into its store, and each kept table against the same rows read
// afresh from the documents, with the replies against those of tables filled afresh.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Database.h"
#include "StoreRowsText.h"
#include "testing/HttpsClient.h"
#include "testing/LoomserveProcess.h"

class KeptTablesTest : public ::testing::Test {
 public:
  // A query of a kept table and the query of the same rows from the documents.
  struct Kept {
    std::string kept, documents;
    int columns = 0;
  };

 protected:
  void SetUp() override { LogIn(); }
  void LogIn() {
    client_ = std::make_unique<HttpsClient>(server_);
    client_->Login(server_.AdminUser(), server_.AdminPassword(), server_.FactoryCode());
    ASSERT_FALSE(client_->token.empty());
  }
  // The id of the process of that name, "0" for none.
  std::string ProcessId(const std::string& name) {
    HttpReply list = client_->Call("GET", "/basic/process/list", "bDeleted=0");
    if (list.Data().IsArray())
      for (const auto& process : list.Data().GetArray())
        if (name == process["cName"].GetString()) return std::to_string(process["ID"].GetInt64());
    return "0";
  }
  // Writes straight into the store, the server stopped (a store kept by another program).
  void WriteStore(const std::vector<std::string>& statements) {
    server_.Stop();
    {
      loomserve::Connection db(server_.DataDir() + "/loomserve.db");
      for (const std::string& sql : statements) db.Exec(sql);
    }
    server_.Restart();
    LogIn();
  }
  // The reply's text with its time left out.
  static std::string Untimed(const HttpReply& reply) {
    std::string body = reply.body;
    const std::string time = "\"time\":\"";
    if (const size_t at = body.find(time); at != std::string::npos)
      body.erase(at + time.size(), body.find('"', at + time.size()) - at - time.size());
    return body;
  }
  // Each kept table against the documents, and `checkStore`'s own checks of the stopped store;
  // then the kept tables `dropped` (the next start fills them afresh) and the texts of `replies`
  // against those after that start.
  void ExpectKeptAsRecomputed(const std::string& step, const std::vector<Kept>& tables,
                              const std::vector<std::string>& dropped, const std::function<std::string()>& replies,
                              const std::function<void(loomserve::Connection&)>& checkStore = {}) {
    SCOPED_TRACE(step);
    const std::string before = replies();
    server_.Stop();
    {
      loomserve::Connection db(server_.DataDir() + "/loomserve.db");
      for (const Kept& table : tables) {
        const std::string kept = RowsText(db, table.kept, table.columns);
        EXPECT_FALSE(kept.empty()) << table.kept;
        EXPECT_EQ(kept, RowsText(db, table.documents, table.columns)) << table.kept;
      }
      if (checkStore) checkStore(db);
      for (const std::string& table : dropped) db.Exec("DROP TABLE " + table);
    }
    server_.Restart();
    LogIn();
    EXPECT_EQ(before, replies());
  }

  loomserve::testing::LoomserveProcess server_;
  std::unique_ptr<HttpsClient> client_;
};
