// The client's request paths and loomserve's routes agree: every path the
// program's sources spell is a route of service/routes/*.json, or listed here as
// not served yet with the issue that serves it, or as a text the request layer
// compares with and never sends. A new request without its route fails here.
#include "ServiceRouteFiles.h"

#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

fs::path SourceRoot() {
  const char* dir = std::getenv("LOOMDESK_SOURCE_DIR");
  return fs::path(dir != nullptr ? dir : ".");
}

std::string ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

// Paths the client sends that loomserve does not serve yet, with the issue that serves them.
const std::map<std::string, std::string>& NotServedYet() {
  static const std::map<std::string, std::string> paths = {};
  return paths;
}

// Texts that look like paths but are never sent: the request layer compares paths with them.
const std::map<std::string, std::string>& ComparedNotSent() {
  static const std::map<std::string, std::string> texts = {
      {"/order/login", "the prefix of the login paths, whose transport failures the post helpers leave to the login"},
      {"/order/login/login", "the prefix of the login path, whose body the request log masks"},
  };
  return texts;
}

struct Route {
  std::string path;
  std::regex pattern;  // a template's `{name}` segments match any text without a slash
};

const std::vector<Route>& Routes() {
  static const std::vector<Route> routes = [] {
    std::vector<Route> out;
    for (const auto& file : loomtest::ReadServiceRouteFiles()) {
      const rapidjson::Document& document = file.json;
      if (!document.IsObject() || !document.HasMember("routes") || !document["routes"].IsArray()) continue;
      for (const auto& route : document["routes"].GetArray()) {
        if (!route.HasMember("path") || !route["path"].IsString()) continue;
        const std::string path = route["path"].GetString();
        std::string re;
        for (std::size_t i = 0; i < path.size(); ++i) {
          if (path[i] == '{') {
            const std::size_t end = path.find('}', i);
            re += path.compare(i, 2, "{*") == 0 ? ".*" : "[^/]+";
            i = end;
          } else if (std::string(".+*?()[]^$|\\").find(path[i]) != std::string::npos) {
            re += std::string("\\") + path[i];
          } else {
            re += path[i];
          }
        }
        out.push_back({path, std::regex(re)});
      }
    }
    return out;
  }();
  return routes;
}

bool Served(const std::string& path) {
  for (const Route& route : Routes()) {
    if (route.path == path || std::regex_match(path, route.pattern)) return true;
    // A template's fixed part that the client completes with the value at run time.
    const std::size_t open = route.path.find('{');
    if (open != std::string::npos && path.size() <= open && route.path.compare(0, path.size(), path) == 0 &&
        std::all_of(route.path.begin() + static_cast<std::ptrdiff_t>(path.size()),
                    route.path.begin() + static_cast<std::ptrdiff_t>(open), [](char c) { return c == '/'; }))
      return true;
  }
  return false;
}

// Every request path the program's sources spell, with the files that spell it.
std::map<std::string, std::set<std::string>> ClientPaths() {
  std::map<std::string, std::set<std::string>> paths;
  const std::regex literal(R"re(u"(/(?:basic|order|file|meslog)/[^"\\]*)")re");
  for (const char* folder : {"CommonClass", "Loomdesk", "common"}) {
    for (const auto& entry : fs::recursive_directory_iterator(SourceRoot() / folder)) {
      const fs::path& p = entry.path();
      if (!entry.is_regular_file() || (p.extension() != ".cpp" && p.extension() != ".h")) continue;
      const std::string text = ReadAll(p);
      for (auto it = std::sregex_iterator(text.begin(), text.end(), literal); it != std::sregex_iterator(); ++it)
        paths[(*it)[1].str()].insert(fs::relative(p, SourceRoot()).string());
    }
  }
  return paths;
}

TEST(PathContract, EveryClientPathIsServedOrListed) {
  ASSERT_FALSE(Routes().empty()) << "no routes read from $LOOMDESK_SOURCE_DIR/service/routes/";
  const auto paths = ClientPaths();
  ASSERT_GT(paths.size(), 200u);
  for (const auto& [path, files] : paths) {
    if (Served(path) || NotServedYet().count(path) || ComparedNotSent().count(path)) continue;
    ADD_FAILURE() << path << " (" << *files.begin()
                  << ") has no route: add it to its area's service/routes/<area>.json, or list it "
                  << "in NotServedYet() with the issue that will serve it";
  }
}

TEST(PathContract, ListedPathsAreStillUnservedClientPaths) {
  const auto paths = ClientPaths();
  for (const auto* list : {&NotServedYet(), &ComparedNotSent()}) {
    for (const auto& [path, why] : *list) {
      SCOPED_TRACE(path + ": " + why);
      EXPECT_TRUE(paths.count(path)) << "the client no longer spells it: drop it from the list";
      EXPECT_FALSE(Served(path)) << "loomserve serves it now: drop it from the list";
    }
  }
}

// Page files that still spell a request of their own, with the reason they must.
const std::map<std::string, std::string>& PagesWithRequests() {
  static const std::map<std::string, std::string> files = {};
  return files;
}

bool IsPageFile(const std::string& relative) { return relative.rfind("Loomdesk/Dialog/", 0) == 0; }

// The page files (Loomdesk/Dialog) that call the request layer themselves, with what they call.
std::map<std::string, std::set<std::string>> PageRequestCalls() {
  std::map<std::string, std::set<std::string>> calls;
  const std::regex call(R"re(\b((?:Http(?:Get|Post)|DBRequest)\w*)\s*\()re");
  const std::regex comment(R"re(//[^\n]*)re");
  for (const auto& entry : fs::recursive_directory_iterator(SourceRoot() / "Loomdesk" / "Dialog")) {
    const fs::path& p = entry.path();
    if (!entry.is_regular_file() || (p.extension() != ".cpp" && p.extension() != ".h")) continue;
    const std::string text = std::regex_replace(ReadAll(p), comment, "");
    for (auto it = std::sregex_iterator(text.begin(), text.end(), call); it != std::sregex_iterator(); ++it)
      calls[fs::relative(p, SourceRoot()).string()].insert((*it)[1].str());
  }
  return calls;
}

// A page owns no transport: its requests, paths included, are functions of its records.
TEST(PathContract, PagesSpellNoPathAndCallNoRequestHelper) {
  std::map<std::string, std::set<std::string>> found;
  for (const auto& [path, files] : ClientPaths())
    for (const std::string& file : files)
      if (IsPageFile(file)) found[file].insert(path);
  for (const auto& [file, called] : PageRequestCalls()) found[file].insert(called.begin(), called.end());
  ASSERT_TRUE(fs::is_directory(SourceRoot() / "Loomdesk" / "Dialog"));
  for (const auto& [file, what] : found) {
    if (PagesWithRequests().count(file)) continue;
    std::string listed;
    for (const std::string& item : what) listed += " " + item;
    ADD_FAILURE() << file << " spells a request of its own:" << listed
                  << "; move it into its record class in CommonClass/ClassDB and call that";
  }
  for (const auto& [file, why] : PagesWithRequests())
    EXPECT_TRUE(found.count(file)) << file << " (" << why << ") no longer spells a request: drop it from the list";
}

TEST(PathContract, TemplatesMatchTheValuesTheClientAppends) {
  EXPECT_TRUE(Served("/basic/navigation/menu/list/scene/navigation"));
  EXPECT_TRUE(Served("/basic/navigation/menu/list/scene/navigation//12"));
  EXPECT_FALSE(Served("/basic/navigation/menu/list/scene/navigation/12"));
  EXPECT_FALSE(Served("/basic/navigation/menu/list/scene/nav"));
  EXPECT_FALSE(Served("/basic/color/get/color/paging"));
}

}  // namespace
