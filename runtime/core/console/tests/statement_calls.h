// DISPLAY and ACCEPT as compiled code calls them: a descriptor and an
// operand list built for one statement.
#pragma once

#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "runtime/core/runcore.h"

namespace statement_calls {

// DISPLAY of the texts; bit i of `national_mask` marks operand i national.
inline int32_t display(PROGRAM_CONTROL_AREA* area, uint8_t target, const std::vector<std::string>& texts,
                       const char* name = "SYSOUT  ", uint32_t national_mask = 0) {
  STATEMENT_DESCRIPTOR descriptor{};
  descriptor.target = target;
  std::memcpy(descriptor.stream_name, name, 8);
  std::vector<unsigned char> list(sizeof(STATEMENT_OPERANDS) + texts.size() * sizeof(STATEMENT_OPERAND));
  auto* operands = reinterpret_cast<STATEMENT_OPERANDS*>(list.data());
  operands->descriptor = &descriptor;
  operands->count = static_cast<int32_t>(texts.size());
  for (size_t i = 0; i < texts.size(); ++i) {
    operands->operands[i].address = const_cast<char*>(texts[i].data());
    operands->operands[i].length =
        static_cast<uint32_t>(texts[i].size()) | ((national_mask >> i) & 1 ? OPERAND_NATIONAL : 0);
  }
  return QTR2DISP(area, operands);
}

// ACCEPT into an item of `size` bytes (first filled with '#'): the
// statement's result and the item.
inline std::pair<int32_t, std::string> accept(PROGRAM_CONTROL_AREA* area, uint8_t source, size_t size,
                                              const char* name = "SYSIN   ", uint8_t item_flags = 0,
                                              uint8_t exception = 0) {
  STATEMENT_DESCRIPTOR descriptor{};
  descriptor.target = source;
  descriptor.item_flags = item_flags;
  descriptor.exception = exception;
  std::memcpy(descriptor.stream_name, name, 8);
  std::string item(size, '#');
  STATEMENT_OPERANDS list{};
  list.descriptor = &descriptor;
  list.count = 1;
  list.operands[0].address = item.data();
  list.operands[0].length = static_cast<uint32_t>(size);
  int32_t result = QTR2ACCP(area, &list);
  return {result, item};
}

}  // namespace statement_calls
