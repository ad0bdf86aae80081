#pragma once
// First start: one demo factory with its administrator, the menu tree and the navigation.
#include <string>

namespace loomserve {

class Service;

// Seeds a new store (nothing when it was seeded before) and returns the lines to print about
// the account it made; the administrator's password is stored only as a salted hash.
std::string SeedIfNew(Service& service);

} // namespace loomserve
