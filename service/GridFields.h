#pragma once
// The factory's grid field settings: their defaults (grid_field_defaults.json, copied in at the
// first start, for a factory that has none yet and on reset) and the demo factory's own seed.
#include <rapidjson/document.h>

#include <string>

namespace loomserve {

class Service;
class Connection;
struct Context;

// The defaults of one table (every table when tableName is empty) stored for the factory.
void CopyGridFieldDefaults(Service& service, Connection& connection, const std::string& factory,
                           const std::string& tableName);

// First start: every default, then the seed's changes (`gridFields`: `fields`, each naming
// TableName and FieldName with the members to set, and `highIdTable`, a table stored last with
// ids above 2^31).
void SeedGridFields(Service& service, Connection& connection, const std::string& factory, const rapidjson::Value* seed);

// Whether the session's user is an administrator (the managers of the grid field levels).
bool SessionIsAdministrator(Context& c);

}  // namespace loomserve
