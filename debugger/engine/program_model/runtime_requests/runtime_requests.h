// Questions about object references that only the runtime inside the
// debuggee can answer, asked through its request entry (QTR7LKLB) on a
// request block in the debuggee's memory, and runs of the outside runtime
// procedure RTALDBGI on a copy of a caller's parameter block.
//
// Every operation answers 0 done, 10 runtime requests impossible now (also
// when the runtime is not in debug mode or the debuggee went away during
// the run), 100 memory shortage in the engine, or a refusal of its own
// (below). Anything else the runtime answers, and a block the debuggee
// refuses to take or give back, ends the call with an internal error.
#pragma once

#include <cstdint>

#include "debugger/engine/debugengine.h"
#include "runtime/core/debugger/debugger_requests.h"

namespace debugengine {

// The answer of every operation while runtime requests are impossible.
inline constexpr uint16_t kRequestsImpossible = 10;

// An object reference as the runtime keeps it in a data item, copied
// unchanged.
using object_reference = OBJECT_REFERENCE;

// 0 requests may be made (the request block exists), 10 not now, 100 no
// memory for the block.
int rtq_prepare();

// 2001: the class name (a name record in `pool`, ANSI) and the object kind
// (1 unless the class keeps its names in national form); 1 not an object,
// 2 NULL or no class.
int rtq_object_class_name(const object_reference& reference, uint16_t pool, name_record** name, uint16_t* kind);
// 2002: the debuggee address of the instance data of the class named
// `item` in the object; 3 no such item.
int rtq_object_data(const object_reference& reference, const name_record* item, uint64_t* address);
// 2003: found 1 when the object's class has the FACTORY item, else 0; 1 not
// an object, 2 NULL or no class.
int rtq_factory_data(const object_reference& reference, const name_record* item, uint16_t* found);
// 2004: the reference the runtime makes of the object at `object` (mode 1
// keeps a factory as it is); 1 with the runtime's detail, 2 with detail 0.
int rtq_object_step(uint64_t object, uint16_t mode, object_reference* result, uint16_t* detail);
// 2005: the reference cell at debuggee address `target` set to the object
// at `value`; mode 0 sees it through the class named `class_name`, mode 2
// sends no name.
int rtq_set_object(uint64_t target, uint64_t value, uint16_t mode, const name_record* class_name);
// 2006: equal 1 when both designate the same object (or neither one); 1, 2
// or 3 (both) for a reference that is no object.
int rtq_compare_objects(const object_reference& first, const object_reference& second, uint16_t* equal);
// 2008: conforms 1 when the reference conforms to the class (its record
// when `class_indicator` is not null, else its name); `factory` and
// `exactly` are the declaration's flags. 1 not an object; 3 at once,
// without a request, when `skip` is set.
int rtq_check_class(const object_reference& reference, const void* class_indicator, uint16_t factory,
                    uint16_t exactly, uint16_t skip, uint32_t class_record, const name_record* class_name,
                    uint16_t* conforms);

// RTALDBGI run on `thread` with a copy of `block` (`size` bytes) in the
// debuggee, copied back over it afterwards: 0, 10, 100.
int rtq_run_procedure(void* block, uint32_t size, uint32_t thread);
// The debuggee's PCOB block made `size` bytes: the present one when its
// size is equal, else a new one: 0, 10, 100.
int rtq_pcob_block(uint32_t size);

}  // namespace debugengine
