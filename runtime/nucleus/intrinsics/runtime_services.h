// What the intrinsic functions use of the runtime core, reached through the
// routine vector of the run unit's PCB: run-unit memory, messages, runtime
// options and the abnormal end.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "runtime/core/runcore.h"

namespace intrinsics {

// A zero-filled block of the run unit's memory. A failed request ends the
// run unit inside the core, so the block is never null here.
void* allocate_zeroed(RCB* rcb, uint32_t size);
void release(RCB* rcb, void* block);

// Issues a numbered runtime message (kind 0: the program goes on), with the
// function's name as its one insert, or with no insert.
void report(RCB* rcb, uint32_t number, const char* function_name);
// The message with the function's name, and the result item zeroed over its
// whole length: how a function refuses its argument.
void refuse(RCB* rcb, uint32_t number, const char* function_name, void* result, int32_t length);
// Message 86 of a failed national conversion ("U" and the system error in
// `format`), then the abnormal end of the run unit with code 86.
void conversion_failure(RCB* rcb, const char* format, uint32_t system_error);
// Ends the run unit (kind 0) with `code`.
void abnormal_end(RCB* rcb, int32_t code);
// A runtime option of the run unit or the environment, cut to `limit`
// characters; nothing when it is not set.
std::optional<std::string> read_option(RCB* rcb, const char* name, int32_t limit);

}  // namespace intrinsics
