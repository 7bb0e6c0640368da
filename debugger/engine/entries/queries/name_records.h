// The program name record of a program qualifier.
#pragma once

#include <cstdint>

#include "debugger/engine/operands/syntax/parsed_records.h"
#include "debugger/engine/operands/syntax/record_copies.h"
#include "debugger/engine/program_model/programs/program_tree.h"

namespace debugengine {

// Sets the record's kind code from the qualifier's kind (0 0x3000, 1
// 0x1000, 2 0x1110 with a second name else 0x1400, 4 0x1100, 0x10 0x2400,
// 0x20 0x2300, 0x40 0x2200, 0x80 0x2100) and copies into `pool` the first
// name (kind codes 0x1xxx and 0x2xxx) and the second (0x?1xx) as
// NUL-terminated texts. 1 done, 0 memory shortage (both texts null). Another
// kind is internal error 12501.
int qry_make_name_record(const prog_qual* qualifier, prg_name_pair_record* record, uint16_t pool);


}  // namespace debugengine
