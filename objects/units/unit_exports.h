// Exported entries of units. COBOL names keep their hyphens
// (`__YJ-JAVA-ERROR__ENTRY_SET-MESSAGE`), which C++ cannot spell: such an
// entry is declared under a C++ name and given the exact name as its
// symbol, which loading by name then finds. No `@n` decoration is exported.
//
//   UNIT_EXPORT intptr_t set_message(METHOD_INVOCATION_BLOCK*, intptr_t, void*)
//       UNIT_SYMBOL("__YJ-JAVA-ERROR__ENTRY_SET-MESSAGE");
#pragma once

#define UNIT_EXPORT extern "C" __attribute__((visibility("default")))
#if defined(__clang__)
// Clang writes the label into the object file as it is spelled.
#define UNIT_SYMBOL(name) __asm__(name)
#else
// GCC writes it into assembly text, where a name with hyphens is quoted.
#define UNIT_SYMBOL(name) __asm__("\"" name "\"")
#endif
