// Pieces of test units for the debug information writer: the compilation
// unit's record, statement range and segment records and one program's
// section.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "testing/qdi_writer.h"

namespace debugengine::testing {

namespace qdi = testing_support::qdi;

using qdi::compilation_unit;  // the program record of a unit's root (ID 1)

// A statement range record (section 7) in the current form.
inline qdi::Record range_record(uint8_t kind, int16_t start_section, uint32_t start, int16_t end_section,
                                uint32_t end) {
  std::vector<uint8_t> bytes(16, 0);
  bytes[0] = static_cast<uint8_t>(kind << 4);
  qdi::put16(bytes, 2, 16);
  qdi::put16(bytes, 4, static_cast<uint16_t>(start_section));
  qdi::put16(bytes, 6, static_cast<uint16_t>(end_section));
  qdi::put32(bytes, 8, start);
  qdi::put32(bytes, 12, end);
  return qdi::data(bytes);
}

// A statement segment record (section 2): the statements from `first` on
// lie in code section `section`, their offsets counted from `base`.
inline qdi::Record segment_bytes(uint16_t section, uint32_t first, uint32_t base, uint32_t id_base) {
  std::vector<uint8_t> bytes(16, 0);
  qdi::put16(bytes, 2, section);
  qdi::put32(bytes, 4, first);
  qdi::put32(bytes, 8, base);
  qdi::put32(bytes, 12, id_base);
  return qdi::data(bytes);
}

// A section of one program's records.
inline qdi::Section program_section(uint16_t kind, int16_t program, std::vector<qdi::Record> records) {
  qdi::Section section{kind, {qdi::start(program)}};
  for (qdi::Record& r : records) section.records.push_back(std::move(r));
  section.records.push_back(qdi::end(program));
  return section;
}

}  // namespace debugengine::testing
