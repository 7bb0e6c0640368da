// Builds the two tables of a message library from one list of texts. A
// language's list is a set of fragments whose lines read
//   MESSAGE("0301", "QTR0301I-%1 A FILE WAS LEFT OPEN. ...%5%6")
// (the four digits of the number, then the text). The message service finds
// a text through the data resource "MSGID_" and the digits, whose word is
// the text's identifier in the message table.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/os/libraries/resource_table.h"

namespace language {

// Identifiers are the number above 0x10000, so that no text of another
// table can be taken for a message by mistake.
// Numbers have four digits, five from 10000 on (the debugger's queries).
template <size_t N>
constexpr uint32_t message_identifier(const char (&digits)[N]) {
  static_assert(N == 5 || N == 6, "a message number has four or five digits");
  uint32_t number = 0;
  for (size_t i = 0; i + 1 < N; ++i) number = number * 10 + static_cast<uint32_t>(digits[i] - '0');
  return 0x10000u + number;
}

}  // namespace language

#define COBRT_MESSAGE_IDENTIFIER(digits, text) {"MSGID_" digits, language::message_identifier(digits)},
#define COBRT_MESSAGE_TEXT(digits, text) {language::message_identifier(digits), text},
