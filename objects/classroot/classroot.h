// The root class YJBASE (libclassroot.so): every object-oriented COBOL class
// names it as its base, directly or through its ancestors, and inherits its
// factory methods NEW and CREATE and its instance methods INIT, GETCLASS and
// _FINALIZE. A class in another module imports these entries and lists
// them in its own method tables (`yjbase_definition`).
//
// Exported names: a method entry `__YJBASE__ENTRY_<METHOD>@8` is exported as
// `__YJBASE__ENTRY_<METHOD>` (no `@n` in ELF); its argument byte count, 8,
// reaches the entry service as the method's argument bytes.
#pragma once

#include <cstdint>

#include "objects/units/class_unit.h"
#include "runtime/core/objects/object_blocks.h"

#define CLASSROOT_API extern "C" __attribute__((visibility("default")))

// The class: the address of YJBASE's factory information block.
CLASSROOT_API CLASS_BLOCK* _YJBASE_FACTORY(void);
// Factory methods: a new instance of the receiver's class, initialised (NEW)
// or not (CREATE), returned counted.
CLASSROOT_API intptr_t __YJBASE__ENTRY_NEW(METHOD_INVOCATION_BLOCK* block, intptr_t zero);
CLASSROOT_API intptr_t __YJBASE__ENTRY_CREATE(METHOD_INVOCATION_BLOCK* block, intptr_t zero);
// Instance methods: INIT (run by NEW; subclasses override it), _FINALIZE
// (run before the object is deleted; subclasses override it), GETCLASS (a
// counted reference to the factory object of the instance's class).
CLASSROOT_API intptr_t __YJBASE__ENTRY_INIT(METHOD_INVOCATION_BLOCK* block, intptr_t zero);
CLASSROOT_API intptr_t __YJBASE__ENTRY__FINALIZE(METHOD_INVOCATION_BLOCK* block, intptr_t zero);
CLASSROOT_API intptr_t __YJBASE__ENTRY_GETCLASS(METHOD_INVOCATION_BLOCK* block, intptr_t zero);
// The program YJBASESB (L-SOURCE, L-TARGET, L-PAIR): stores the addresses
// of its first two items in the two pointers of the third.
CLASSROOT_API int32_t YJBASESB(void* source, void* target, void* pair);

namespace classroot {

// Positions in YJBASE's method tables, by which an INVOKE through a
// YJBASE-typed receiver binds: factory CREATE 0, NEW 1; instance GETCLASS
// 0, INIT 1.
inline constexpr uint32_t kCreateIndex = 0;
inline constexpr uint32_t kNewIndex = 1;
inline constexpr uint32_t kGetclassIndex = 0;
inline constexpr uint32_t kInitIndex = 1;

// The signature flags of the RETURNING object references of the factory
// methods and of GETCLASS.
inline constexpr uint32_t kFactoryReturningFlags = 0x100000;
inline constexpr uint32_t kInstanceReturningFlags = 0x500000;

// YJBASE's methods, in the order of its definition.
enum YjbaseMethod : uint32_t { kNew, kCreate, kInit, kFinalize, kGetclass };

// YJBASE as the classes deriving from it see it: its name, factory entry
// and methods, with the entries imported from classroot.
inline const object_units::ClassDefinition& yjbase_definition() {
  using object_units::MethodKind;
  using object_units::object_reference_item;
  using object_units::ReturningKind;
  static const object_units::ClassDefinition definition{
      .name = "YJBASE",
      .base = nullptr,
      .factory = &_YJBASE_FACTORY,
      .methods = {
          {.name = "NEW",
           .kind = MethodKind::kFactory,
           .entry = reinterpret_cast<void*>(&__YJBASE__ENTRY_NEW),
           .returning = ReturningKind::kReference,
           .returning_item = object_reference_item(kFactoryReturningFlags),
           .local_references = 1},
          {.name = "CREATE",
           .kind = MethodKind::kFactory,
           .entry = reinterpret_cast<void*>(&__YJBASE__ENTRY_CREATE),
           .returning = ReturningKind::kReference,
           .returning_item = object_reference_item(kFactoryReturningFlags),
           .local_references = 2},
          {.name = "INIT", .kind = MethodKind::kInstance, .entry = reinterpret_cast<void*>(&__YJBASE__ENTRY_INIT)},
          {.name = "_FINALIZE",
           .kind = MethodKind::kFinalizer,
           .entry = reinterpret_cast<void*>(&__YJBASE__ENTRY__FINALIZE)},
          {.name = "GETCLASS",
           .kind = MethodKind::kInstance,
           .entry = reinterpret_cast<void*>(&__YJBASE__ENTRY_GETCLASS),
           .returning = ReturningKind::kReference,
           .returning_item = object_reference_item(kInstanceReturningFlags),
           .local_references = 2},
      }};
  return definition;
}

}  // namespace classroot
