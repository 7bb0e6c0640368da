// The steps of the write entry: the check of the target name before the
// first write, and the writer of the output side.
#pragma once

#include <cstdint>

#include "forms/engine/formdefs/formdefs.h"

namespace formdefs {

// Whether the target name may be written: 0, or the code that refuses it.
// An existing file is replaced only with the request's flags not 0 or the
// message hook's reply 32 (which sets the flags to 1); in quiet mode a
// refusal sets the tables' write state to 1 so that a second call writes
// the output side as it is.
int32_t fcprewrite(FormDefRequest* request, FormDefContext* tables, FormDefError* error);

// Writes the present output sections in entry order into the request's
// file. A local file is written to a fresh file in its folder and renamed
// over the old one once every section is written, so a failed write leaves
// the old file whole. 0, or a negative code.
int32_t fcwritefile(FormDefRequest* request, FormDefContext* tables, FormDefError* error, uint8_t close_after);

}  // namespace formdefs
