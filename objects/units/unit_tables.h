// The tables a unit's records carry for its object statements: the name
// pool (the unit's CCB: a 4-byte eye-catcher, then each name as a length
// byte and its characters), where conformance checks and declaratives find
// class names by offset, and the handler table of its USE AFTER EXCEPTION
// OBJECT declaratives.
#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace object_units {

std::vector<uint8_t> name_pool(const std::set<std::string>& names);
// The offset of `name` in the pool; `owner` names the unit for the fault
// of a name the pool lacks.
uint32_t pool_offset(const std::vector<uint8_t>& pool, std::string_view name, const std::string& owner);
// A 32-bit count, then per declarative: flags, the class name's offset in
// the pool, the declarative's number (from 1) as its code offset. Empty
// without declaratives.
std::vector<uint8_t> handler_table(const std::vector<std::string>& declaratives, const std::vector<uint8_t>& pool,
                                   const std::string& owner);

}  // namespace object_units
