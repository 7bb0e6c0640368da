// Reading a form definition through formdefs (module id 15): the library is
// bound, `fcrmain` reads the file into formdefs' tables, and the medium
// keeps them (and the library) until it is released.
#pragma once

#include <cstdint>

#include "forms/engine/form_model/access_table.h"
#include "forms/engine/form_model/definition_view.h"
#include "forms/engine/result/error_context.h"
#include "forms/platform/printplatform.h"

struct FormDefContext;

namespace formengine::form_model {

inline constexpr int32_t kFormdefsModule = 15;

struct ReadCodes {
  uint8_t code_kind = 1;      // 1 Shift JIS, 2 EUC, 3 to 5 EBCDIC kinds, 6, 7, 16 UCS-2
  bool ucs2_little = true;
  uint8_t variant_byte = 0;   // code information byte 2
  const char* single_substitute = nullptr;
  const char* double_substitute = nullptr;
  // The error context of the call that loads the form: a failed read of
  // formdefs leaves its call-trace line there (none when null).
  const ZqErrCtx* trace = nullptr;
};

// Reads `path` into formdefs' tables held by the access table and gives the
// definition header's view: 0, or -1 with the error pair set and nothing
// held.
int32_t PMedFcRead(PMACSTBL* table, ExZqTbl* context, const char* path, const ReadCodes& codes,
                   DefinitionView* definition, MediumError* error);

// The definition header of a read's tables and the region its sections lie
// in (they follow the header inside formdefs' one reservation).
DefinitionView definition_of(const FormDefContext& tables);

// Maps a negative result of fcrmain to the error pair.
MediumError read_error(int32_t result);

}  // namespace formengine::form_model
