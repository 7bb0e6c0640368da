// The records of a binary medium by kind: the parameter types each kind
// reads, what the first pass counts, and what the second pass builds.
#pragma once

#include <cstdint>

#include "forms/engine/media/binary_medium.h"

namespace formengine::media {

// A table could not be had (the second pass grows tables for copies).
inline constexpr int32_t kNoMemory = -100;

struct BinaryCounts {
  TableCounts tables;
  uint32_t record_length = 0;
  bool in_group = false;
};

// The value types of the kind's parameters.
void describe_record(ParseState* state, uint8_t kind);
// The first pass: constants, the line table, and the counts. 0 or a walk
// failure (kNoMemory when the line table cannot be had).
// `items`: the record's list, for parameters that stand more than once.
int32_t count_record(PMACSTBL* table, BinaryCounts* counts, uint8_t kind, uint32_t length,
                     const ParameterSet& values, const ImageCursor& items);
int32_t allocate_binary_tables(PMACSTBL* table, const BinaryCounts& counts, MediumError* error);

// The second pass: index entries, item records, literals and attributes.
class BinaryFill {
 public:
  explicit BinaryFill(PMACSTBL* table) : t_(table) {}
  // `after`: the image from the end of this record on.
  int32_t record(uint8_t kind, const uint8_t* fixed, uint32_t length, const ParameterSet& values,
                 const ImageCursor& after);

 private:
  int32_t field(const uint8_t* name, const ParameterSet& values);
  int32_t literal(const uint8_t* name, const ParameterSet& values);
  int32_t attributes(const uint8_t* name, const ParameterSet& values);
  PMedItem* new_item(int table, const uint8_t* name, uint8_t kind, uint8_t selector);
  int32_t group(const ParameterSet& values, const ImageCursor& after);
  int32_t count_ahead(const ImageCursor& after, uint16_t* index, uint16_t* figures, uint16_t* items);
  void copy_into_group(const PMedIndex& entry);
  int32_t program_item(const ParameterSet& values);
  int32_t figure(const ParameterSet& values);
  // A bodies form's tail group, once its body group is known too.
  void place_tail();

  PMACSTBL* t_;
  uint32_t data_offset_ = 0;
  uint16_t sequence_ = 1;
  uint16_t index_used_ = 0;
  uint16_t items_used_[kItemTables] = {};
  uint16_t drawings_used_ = 0;
  uint16_t groups_used_ = 0;
  uint16_t figures_used_ = 0;
  PMedGroup* group_ = nullptr;      // the group being filled
  PMedGroup* body_group_ = nullptr; // of a bodies form (group codes 4 and 5)
  PMedGroup* tail_group_ = nullptr;
  uint16_t group_index_ = 0, group_figures_ = 0, group_items_ = 0;
};

// The parameters of field attributes and page attributes that only set
// bits and values.
void more_text_attributes(PMACSTBL* table, PMedItem* item, const ParameterSet& values);
void more_item_attributes(PMedItem* item, const ParameterSet& values);
void more_page_attributes(PMedConst* constants, const ParameterSet& values, const ImageCursor& items);

// A drawing item's tail from its template, class code and the values of
// its field record.
void binary_drawing_tail(const PMACSTBL* table, PMedDrawingTail& tail, uint8_t class_code, const ParameterSet& values);

// The group counts of the constants by a group record's code.
void count_binary_group(PMedConst* constants, const ParameterSet& values);

}  // namespace formengine::media
