// The texts the engine shows for names: program names qualified by their
// owner, class names with FACTORY or OBJECT, program qualifiers as typed,
// and the plain joined form used to sort point records. Texts are built in
// work pool 0 unless said otherwise.
#pragma once

#include <cstdint>

#include "debugger/engine/debugengine.h"
#include "debugger/engine/operands/syntax/parsed_records.h"
#include "debugger/engine/program_model/programs/program_tree.h"

namespace debugengine {

// Kind word of a name record: the family in the top four bits, the form of
// the second part in bits 8-11.
enum : uint16_t { kNameFamilyProgram = 1, kNameFamilyClass = 2 };
enum : uint16_t { kNameFormNone = 0, kNameFormSecond = 1, kNameFormFactory = 2, kNameFormObject = 3 };

// Whether a name must be written in double quotes: it is "*", "&" or "#",
// or holds one of . , : ; ' " ( ) or a blank (a double-byte character of
// the session's code set counts as one character and never matches).
bool nam_needs_quotes(const char* name, uint32_t length);

// The first name, then for forms 1-3 "." (programs) or ":" (classes) and
// the second name, "FACTORY" or "OBJECT"; each name quoted where it needs
// it. Null on memory shortage. A kind outside the two families, bits 4-7
// set, a form above 3, no first name or no second name for form 1 are
// internal errors.
counted_text* nam_format_name_record(const prg_name_pair_record* record);
// The same text, unquoted and unchecked, NUL-terminated in caller memory
// (pool 5); null on memory shortage.
char* nam_join_names(const prg_name_pair_record* record);

// The qualified text of a program node (a translation-unit root shows its
// own name): 0, or 100 on memory shortage.
int nam_make_program_name(prg_node* program, counted_text** text);
// The text of a program qualifier as the user typed it: 0 or 100.
int nam_make_dnm(const prog_qual* qualifier, counted_text** text);

}  // namespace debugengine
