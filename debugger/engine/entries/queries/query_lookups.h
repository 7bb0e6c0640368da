// What the load-module and translation-unit queries share: the module and
// the unit named by their IDs (refused with a message when unknown) and
// strings copied into the caller's memory.
#pragma once

#include <cstddef>
#include <cstdint>

#include "debugger/engine/debugengine.h"

namespace debugengine {

struct prg_node;

inline constexpr uint16_t kNoSuchModule = 53248;
inline constexpr uint16_t kNoSuchUnit = 53249;
inline constexpr uint16_t kNoSuchFile = 53250;

// The session's module with that ID; null after queuing 53248.
load_module* qry_find_module(uint16_t module_id);
// The module's unit with that ID; null after queuing 53249 (or 53248).
prg_node* qry_find_unit(uint16_t module_id, uint16_t unit_id);
// A copy of `text` in the caller's memory; null for a null text. A caller
// allocator with no memory leaves the call (-2).
char* qry_caller_string(const char* text);
char* qry_caller_string(const counted_text* text);
// A result list's 16-bit count: more entries than it can count can only
// come from damaged information (internal error 19075), never a count that
// wraps.
uint16_t qry_list_count(size_t count);
// `length` bytes at `bytes` and a NUL in the caller's memory.
char* qry_caller_copy(const char* bytes, size_t length);

}  // namespace debugengine
