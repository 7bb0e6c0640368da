// A compiled main program that uses objects, for tests of classes: its
// exception record (where exceptions raised by the methods it invokes
// arrive, with the program's declarative table or none) and its name pool
// (the class names its object reference items and declaratives declare).
#pragma once

#include <cstdint>

#include "runtime/core/objects/object_blocks.h"
#include "testing/compiled_program.h"

namespace testing_support {

// Calls the program `name` as compiled code would; `body` gets the program's
// context and its exception record.
template <typename Body>
void call_object_program(const char* name, const uint8_t* name_pool, const uint8_t* declaratives, Body&& body) {
  ProgramImage image(name);
  call_program(image, [&](ProgramContext& context) -> uint64_t {
    EXCEPTION_HANDLER_RECORD record{};
    record.handler_table = declaratives;
    context.frame->resume_table.exception_handlers = &record;
    context.area->file_descriptor_base = const_cast<uint8_t*>(name_pool);
    body(context, record);
    return 0;
  });
}

}  // namespace testing_support
