// Classes that derive from YJBASE in a module of their own, as users'
// compiled classes do: they link classroot, import its entries and list
// them in their method tables.
//
// SUBCLASS: OBJECT data {eye-catcher, INIT count}; INIT (counts), _FINALIZE
// (counts), PEEK (RETURNING its INIT count), NOVALUE (no RETURNING item),
// HOLD (USING a flag word; keeps two local references, leaves early when the
// flag is 1), MAKEPEER (RETURNING a new YJBASE made through YJBASE's factory
// object, which the class keeps in its work area).
// RAISING-CLASS (a name with a hyphen, exported as it is spelled): INIT
// raises the new object itself.
#pragma once

#include <cstdint>

#include "objects/units/unit_exports.h"
#include "runtime/core/objects/object_blocks.h"

#define TEST_CLASSES_API UNIT_EXPORT

TEST_CLASSES_API CLASS_BLOCK* _SUBCLASS_FACTORY(void);
TEST_CLASSES_API intptr_t __SUBCLASS__ENTRY_INIT(METHOD_INVOCATION_BLOCK* block, intptr_t zero);
TEST_CLASSES_API intptr_t __SUBCLASS__ENTRY__FINALIZE(METHOD_INVOCATION_BLOCK* block, intptr_t zero);
TEST_CLASSES_API intptr_t __SUBCLASS__ENTRY_PEEK(METHOD_INVOCATION_BLOCK* block, intptr_t zero);
TEST_CLASSES_API intptr_t __SUBCLASS__ENTRY_NOVALUE(METHOD_INVOCATION_BLOCK* block, intptr_t zero);
TEST_CLASSES_API intptr_t __SUBCLASS__ENTRY_HOLD(METHOD_INVOCATION_BLOCK* block, intptr_t zero, int32_t* flag);
TEST_CLASSES_API intptr_t __SUBCLASS__ENTRY_MAKEPEER(METHOD_INVOCATION_BLOCK* block, intptr_t zero);
TEST_CLASSES_API CLASS_BLOCK* raising_class_factory(void) UNIT_SYMBOL("_RAISING-CLASS_FACTORY");
TEST_CLASSES_API intptr_t raising_class_init(METHOD_INVOCATION_BLOCK* block, intptr_t zero)
    UNIT_SYMBOL("__RAISING-CLASS__ENTRY_INIT");

// What the tests watch: INIT runs and _FINALIZE runs of SUBCLASS so far.
TEST_CLASSES_API int32_t subclass_inits(void);
TEST_CLASSES_API int32_t subclass_finalizations(void);

// SUBCLASS's methods in its instance table, sorted by name (its own and
// YJBASE's): GETCLASS 0, HOLD 1, INIT 2, MAKEPEER 3, NOVALUE 4, PEEK 5.
inline constexpr uint32_t kSubclassGetclassIndex = 0;
inline constexpr uint32_t kSubclassHoldIndex = 1;
inline constexpr uint32_t kSubclassInitIndex = 2;
inline constexpr uint32_t kSubclassPeekIndex = 5;
