#pragma once
// First start: one demo factory with its administrator, the menu tree and the navigation.
#include <rapidjson/document.h>

#include <string>

namespace loomserve {

class Service;
class Connection;

// Stores a factory record and its administrator with the password (as a salted hash); the
// documents carry no factory code. Throws RequestError when a record does not fit its family.
void CreateFactory(Service& service, Connection& connection, const std::string& factory,
                   const rapidjson::Value& factoryDoc, const rapidjson::Value& adminDoc, const std::string& password);

// Seeds a new store (nothing when it was seeded before) and returns the lines to print about
// the account it made; the administrator's password is stored only as a salted hash.
std::string SeedIfNew(Service& service);

}  // namespace loomserve
