// The printer information of an open: closed again when the open is done
// unless it is the caller's own table (kind 1), and its distribution lists
// read as open targets.
#pragma once

#include <vector>

#include "forms/engine/distribution/dis_calls.h"
#include "forms/engine/print_info_table.h"

namespace distribution {

struct PrinterInfoHold {
  PrintInfTbl* table;
  int32_t kind;
  PrinterInfoHold(PrintInfTbl* held, int32_t held_kind) : table(held), kind(held_kind) {}
  PrinterInfoHold(const PrinterInfoHold&) = delete;
  PrinterInfoHold& operator=(const PrinterInfoHold&) = delete;
  ~PrinterInfoHold();
};

// Appends one target per entry of the list keyword, with the destination
// kind given and the entry's index within the list. False when the keyword
// cannot be read (`error` gets the printer information's code) or an entry
// is not a terminated name.
bool read_list(PrintInfTbl* table, const char* keyword, uint8_t kind, std::vector<OpenTarget>* targets,
               int32_t* error);

}  // namespace distribution
