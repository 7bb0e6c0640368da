// Adapter classes as the adapter class generator writes them, in a module of
// their own that links javabridge: each INHERITS YJ-JAVA-BASE (DOG through
// ANIMAL) and overrides GET-JCLASS-NAME-POINTER with its Java class name.
//
// ANIMAL ("Animal"): factory MAKE (RETURNING a new ANIMAL wrapping a new
//   Java object of the class that SELF stands for) and FAIL-WITH-NULL (calls
//   Animal.failWithNull, which throws a NullPointerException without a
//   message, and reports -1).
// DOG ("Dog"): INHERITS ANIMAL.
// STONE ("Stone"): factory MAKE.
// LONG-NAME: its Java class name is 300 bytes without a zero byte.
// The factory methods report failures with PRINT-ERROR-MSG and pass the
// YJ-JAVA-ERROR on through a declarative.
#pragma once

#include <cstdint>

#include "objects/units/unit_exports.h"
#include "runtime/core/objects/object_blocks.h"

#define TEST_ADAPTERS_API UNIT_EXPORT

TEST_ADAPTERS_API CLASS_BLOCK* _ANIMAL_FACTORY(void);
TEST_ADAPTERS_API intptr_t animal_name(METHOD_INVOCATION_BLOCK* block, intptr_t zero, const char** name)
    UNIT_SYMBOL("__ANIMAL__ENTRY_GET-JCLASS-NAME-POINTER");
TEST_ADAPTERS_API intptr_t animal_make(METHOD_INVOCATION_BLOCK* block, intptr_t zero)
    UNIT_SYMBOL("__ANIMAL__ENTRY_MAKE");
TEST_ADAPTERS_API intptr_t animal_fail_with_null(METHOD_INVOCATION_BLOCK* block, intptr_t zero)
    UNIT_SYMBOL("__ANIMAL__ENTRY_FAIL-WITH-NULL");
TEST_ADAPTERS_API CLASS_BLOCK* _DOG_FACTORY(void);
TEST_ADAPTERS_API intptr_t dog_name(METHOD_INVOCATION_BLOCK* block, intptr_t zero, const char** name)
    UNIT_SYMBOL("__DOG__ENTRY_GET-JCLASS-NAME-POINTER");
TEST_ADAPTERS_API CLASS_BLOCK* _STONE_FACTORY(void);
TEST_ADAPTERS_API intptr_t stone_name(METHOD_INVOCATION_BLOCK* block, intptr_t zero, const char** name)
    UNIT_SYMBOL("__STONE__ENTRY_GET-JCLASS-NAME-POINTER");
TEST_ADAPTERS_API intptr_t stone_make(METHOD_INVOCATION_BLOCK* block, intptr_t zero)
    UNIT_SYMBOL("__STONE__ENTRY_MAKE");
TEST_ADAPTERS_API CLASS_BLOCK* long_name_factory(void) UNIT_SYMBOL("_LONG-NAME_FACTORY");
TEST_ADAPTERS_API intptr_t long_name_name(METHOD_INVOCATION_BLOCK* block, intptr_t zero, const char** name)
    UNIT_SYMBOL("__LONG-NAME__ENTRY_GET-JCLASS-NAME-POINTER");
// How many GET-JCLASS-NAME-POINTER of ANIMAL ran at the same time, at most.
TEST_ADAPTERS_API int32_t animal_name_overlap(void);
