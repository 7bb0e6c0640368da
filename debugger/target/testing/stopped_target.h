// Test-only constructors of the state block, until start and attach build
// it: the tests stop a child of their own under ptrace and hand it here.
#pragma once

#include <cstdint>

#include "debugger/target/dbgtarget.h"

namespace dbgtarget::test_target {

// The block of a child stopped under the caller's ptrace, with its
// modules registered; null on failure.
dbginf* stopped_target(uint32_t process_id);

// A block without a debuggee, for index tests: modules are added from
// image files at chosen load bases.
dbginf* index_only_target();
// Registers the image file at `path` as a module loaded at `load_base`:
// the result of the registration (0 or a negative code, its detail word
// in `detail`).
int32_t add_image(dbginf* info, const char* path, uint64_t load_base, int32_t* detail);

}  // namespace dbgtarget::test_target
