// Libraries the printer device binds at their first use: a module of the
// platform layer's table loaded by its name and its entries looked up one
// by one, by the engine's string table or by literal names.
#pragma once

#include <cstddef>
#include <cstdint>

#include "forms/platform/printplatform.h"

namespace formengine {

// Loads module `id` and binds `count` entries by their names: 0 with the
// library in `*library` (nothing done when it is bound already), or -1 with
// the system error and the failing call's label ("ExZqModGetName",
// "ExZqModLoad", "ExZqModGetAddress"), nothing kept bound.
int32_t bind_module(ExZqTbl* module, int32_t id, const char* const* names, size_t count, ModHandle* library,
                    void** entries, uint32_t* error, const char** label);
// The same with the names taken from the engine's string table, each read
// into a 32-character buffer.
int32_t bind_module_strings(ExZqTbl* module, int32_t id, const uint32_t* strings, size_t count, ModHandle* library,
                            void** entries, uint32_t* error, const char** label);

}  // namespace formengine
