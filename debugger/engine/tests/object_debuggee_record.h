// The record engine_object_debuggee hands over at its second stop (its
// address in rdi), and the controls of its odd request entry
// (programs/object_debuggee.cc).
#pragma once

#include <cstdint>

#include "runtime/core/debugger/debugger_requests.h"

namespace debugengine::testing {

struct debuggee_objects {
  uint16_t code;
  uint16_t zero;
  OBJECT_REFERENCE factory;
  OBJECT_REFERENCE instance;
  OBJECT_REFERENCE cell;   // a reference item the debugger may set
  uint64_t odd_entry;      // a request entry that passes requests on to QTR7LKLB and damages the answers
  uint64_t odd_controls;   // its odd_controls
};

// What the odd request entry does to the answers.
struct odd_controls {
  uint32_t unknown_status_for;  // the request code answered with status 77
  int32_t vanish_after;         // requests answered before every object is gone (-1 never)
  uint32_t overlong_names;      // 1: class names of 765 "M"s said to be 60000 long
};

}  // namespace debugengine::testing
