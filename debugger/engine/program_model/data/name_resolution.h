// Qualified data names (a name OF / IN the groups or files that contain
// it) and EXCEPTION-OBJECT resolved to data description records.
#pragma once

#include <cstdint>

#include "debugger/engine/debugengine.h"
#include "debugger/engine/debug_info/reader/debug_units.h"

namespace debugengine {

struct frm_frame;

// The special register's name as a program writes it (16 bytes, no NUL).
inline constexpr char kExceptionObjectName[] = "EXCEPTION-OBJECT";
inline constexpr uint32_t kExceptionObjectNameLength = sizeof kExceptionObjectName - 1;

// A node of a parsed data reference: a leaf holds the name; a
// qualification (kinds 66 OF and 67 IN) has the qualified part on the left
// and the qualifier on the right. Every node knows its parent.
inline constexpr uint8_t kQualifiedOf = 66;
inline constexpr uint8_t kQualifiedIn = 67;
struct data_ref_node {
  uint8_t kind;
  data_ref_node* left;
  data_ref_node* right;
  data_ref_node* parent;
  const name_record* name;  // a leaf's name
};

// The record a qualified name designates (an allocated copy) and its
// program. Selector 0 takes data names; 1-8 only records of kind 13, 14,
// 15, 16, 17, 19, 21 and 25. 0, 8 not found, 12 ambiguous, 14 the
// program's own EXCEPTION-OBJECT (no copy), 100.
uint16_t rec_resolve_name(prg_node* program, const data_ref_node* reference, uint16_t selector, const frm_frame* frame,
                          uint32_t thread, uint8_t** copy, prg_node** found_program);
// The EXCEPTION-OBJECT item of the innermost local scope of the frame's
// position (in place): 0, 14 the program's own, 8, 100.
uint16_t rec_exception_object(prg_node* program, const frm_frame* frame, uint32_t thread, const uint8_t** record,
                              prg_node** found_program);
// 14 when the program declares EXCEPTION-OBJECT itself (with the program),
// 8 otherwise (null), 100.
uint16_t rec_exception_object_default(prg_node* program, prg_node** found_program);
// The frame data record (an allocated copy) of an unqualified name: 0, 8
// no frame data, 10 name not found, 12 ambiguous, 100.
uint16_t rec_resolve_in_frame(prg_node* program, const name_record* name, const frm_frame* frame, uint32_t thread,
                              uint8_t** copy, prg_node** found_program);

}  // namespace debugengine
