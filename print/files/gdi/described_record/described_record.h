// The walk over a described print record: the record cut into runs by its
// PRINT_ITEM_DESCRIPTOR tree, depth first with repeated groups, each
// printable item one run with its character attributes and print column,
// the bytes between items and after the last one plain (ANK) runs, and the
// national tail of newer descriptions. Whoever draws the runs (the GDI
// text output, a print-stream driver) receives them through a RunSink.
#pragma once

#include <cstdint>

#include "print/files/printfiles.h"

namespace printfiles {

// The walk's own failure: an attribute index out of range, more than 50
// nested levels, a link cycle or an item outside the record.
inline constexpr int32_t kWalkBroken = 16;
inline constexpr int kWalkLevels = 50;

// A print column an item starts at.
struct PrintColumn {
  uint32_t column = 0;                  // 1-based
  uint32_t pitch = 0;                   // hundredths of characters per inch; never 0 in an item run
};

class RunSink {
 public:
  virtual ~RunSink() = default;
  // Each answers 0 to go on, or a value that ends the walk with it.
  virtual int32_t plain_run(const uint8_t* bytes, uint32_t length) = 0;
  virtual int32_t item_run(const uint8_t* bytes, uint32_t length, const CHARACTER_ATTRIBUTE_ENTRY& attributes,
                           const PrintColumn* column) = 0;
  // The tail of a newer description past its described part: national
  // characters with the built-in attributes.
  virtual int32_t national_tail(const uint8_t* bytes, uint32_t length) = 0;

  // A sink that places print columns by itself answers true: the walk then
  // hands over the gap before every descriptor with a print column that is
  // not below a repeated group, and then the column (its pitch may be 0),
  // which holds for whatever run comes next.
  virtual bool takes_column_marks() const { return false; }
  virtual void column_mark(const PrintColumn& /*column*/) {}
};

// The built-in attributes of the national tail: 12 points at 6 characters
// per inch, first family, horizontal.
inline constexpr CHARACTER_ATTRIBUTE_ENTRY kNationalTailAttributes = {1, 0, {0, 0}, 120, 600, 1, 0, 0, 0};

// A described record and how its references resolve.
struct DescribedRecord {
  const uint8_t* data = nullptr;
  uint32_t length = 0;
  const PRINT_ITEM_DESCRIPTOR* root = nullptr;
  uint32_t printable_count = 0;
  bool newer_tail = false;              // format level 66 on with the newer-tail bit
  uint32_t described_part_length = 0;
  bool offsets = false;                 // references are offsets (format level 48 on)
  uintptr_t table_base = 0;             // the base of descriptor references
  uintptr_t first_table_base = 0;       // attribute references without / with their base bit
  uintptr_t second_table_base = 0;
  uintptr_t index_base = 0;             // the data area of index data items
};

// The record of a print file as its extension and the program's control
// area describe it.
DescribedRecord described_record_of(const PROGRAM_CONTROL_AREA* area, FileControlBlock* file);

// The record of a print file routed the presentation way: its attributed
// item tree, or without one the program's record area; the tail past the
// leading part is national text when the description says so.
DescribedRecord attributed_record_of(const PROGRAM_CONTROL_AREA* area, FileControlBlock* file);

// Walks the record: 0 when every run went to the sink, kWalkBroken, or the
// sink's answer.
int32_t walk_described_record(const DescribedRecord& record, RunSink& sink);

}  // namespace printfiles
