// A medium built whole: from a form definition file read through formdefs,
// or from definition tables a caller hands over (a user medium).
#pragma once

#include "forms/engine/form_model/definition_conversion.h"
#include "forms/engine/form_model/formdefs_read.h"

namespace formengine::form_model {

// The access table of the file's medium, holding formdefs' tables until
// `release_medium(table, false)`; null with the error pair set.
PMACSTBL* build_file_medium(ExZqTbl* context, const char* path, const ReadCodes& codes,
                            const ConversionSession& session, MediumError* error);
// The medium of a caller's definition tables, which stay the caller's:
// release it with `release_medium(table, true)`. Null with the error pair set.
PMACSTBL* build_user_medium(const DefinitionView& definition, const ConversionSession& session, MediumError* error);

struct ParseState;
// The access table and the parse state of a load, or null with the error
// pair set and nothing held.
PMACSTBL* start_medium(const ConversionSession& session, ParseState** state, MediumError* error);

// Line arithmetic divides by the first line's height and by the length of
// the table's cycle: a medium whose line table has either of no height is
// refused (error kind -4). A medium without lines has no table to divide by.
bool usable_line_table(const PMACSTBL* table);

}  // namespace formengine::form_model
