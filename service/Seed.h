#pragma once
// First start: one demo factory with its administrator, the menu tree and the navigation.
#include "EmbeddedData.h"

#include <rapidjson/document.h>

#include <span>
#include <string>

namespace loomserve {

class Service;
class Connection;

// Stores a factory record and its administrator with the password (as a salted hash); the
// documents carry no factory code. Throws RequestError when a record does not fit its family.
void CreateFactory(Service& service, Connection& connection, const std::string& factory,
                   const rapidjson::Value& factoryDoc, const rapidjson::Value& adminDoc, const std::string& password);

// The seed files as one document, in the order given: members of objects are joined and arrays
// appended, so that the rows of a kind are stored in the order of the files. Any other value that
// two files give is a fault (std::runtime_error naming both files), as is a file that is not a
// JSON object.
rapidjson::Document MergeSeedFiles(std::span<const JsonFile> files);

// Seeds a new store (nothing when it was seeded before) and returns the lines to print about
// the accounts it made: the administrator and the demo accounts, each with a password stored
// only as a salted hash.
std::string SeedIfNew(Service& service);

// The code of the factory the seed makes.
std::string SeededFactoryCode();

// Gives an account of the seeded factory that may log in a new password: for the administrator
// the one of --admin-password or LOOMSERVE_ADMIN_PASSWORD when given, else a random one. Returns
// the lines to print, with the password. Throws RequestError for an unknown account or one that
// may not log in.
std::string ResetPassword(Service& service, const std::string& loginId);

}  // namespace loomserve
