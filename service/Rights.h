#pragma once
// Who may use a route: the right it declares, checked once before its handler runs; and the
// rules that keep the accounts of a factory sound (one administrator who can log in stays;
// sessions of an account end when it is deleted, barred from logging in or given a new password).
#include "Database.h"
#include "RouteTable.h"

#include <rapidjson/document.h>

#include <initializer_list>
#include <string>
#include <vector>

namespace loomserve {

struct Context;

// The client's rule: the "admin" account, "管理员" in the duty, or isManager set.
bool IsAdministrator(const rapidjson::Value& user);

// Feature ids of a permission scheme (a role by name; "普通员工" when there is no such role),
// as a JSON array text.
std::string PermissionIdsJson(Connection& db, const RouteTable& routes, const std::string& factory,
                              const std::string& scheme);
// Whether the user holds the feature (administrators hold every one; 0 is no feature).
bool HoldsFeature(Connection& db, const RouteTable& routes, const std::string& factory, const rapidjson::Value& user,
                  long long feature);

// Whether the user holds the right (administrators hold every one).
bool HoldsRight(Connection& db, const RouteTable& routes, const std::string& factory, const rapidjson::Value& user,
                const Right& right);

// Whether the session's user holds the right, or one of the features (false without a session).
bool SessionHolds(Context& c, const Right& right);
bool SessionHoldsAnyFeature(Context& c, std::initializer_list<long long> features);

// Throws RequestError (kCodeForbidden, naming what is missing) when the session may not use
// the route as asked.
void CheckRight(Context& c);

// The accounts of the session's factory around a write of the user family.
class AccountWatch {
 public:
  AccountWatch(Context& c, bool writes);  // watches only writes of the user family

  struct Ended {
    long long userId = 0;
    bool keepCurrent = false;  // the session's own password change: its other sessions end
  };
  // After the handler succeeded, before the commit: throws RequestError when no administrator
  // who can log in is left; else the accounts whose sessions end.
  std::vector<Ended> Check(Context& c) const;

 private:
  struct Account {
    long long id = 0;
    bool administrator = false;
    bool canLogin = false;
    std::string secret;
  };
  static std::vector<Account> Read(Context& c);

  bool active_ = false;
  std::vector<Account> before_;
};

}  // namespace loomserve
