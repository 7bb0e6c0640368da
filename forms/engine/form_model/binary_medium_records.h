// The records of a binary medium by kind: the parameter types each kind
// reads, what the first pass counts, and what the second pass builds.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "forms/engine/form_model/binary_medium.h"

namespace formengine::form_model {

// A bodies form's repeat rule (id 14 of a field record) for a field that
// is not in the medium at all.
inline constexpr uint16_t kLeftOutOfTheMedium = 2;

// A table could not be had (the second pass grows tables for copies).
inline constexpr int32_t kNoMemory = -100;

// A field as the first pass saw it, for the placements that follow.
struct CountedField {
  uint8_t name[8];
  int table;          // its item table, kItemTables a drawing item, -1 none
  bool literal;
  bool reserved;      // records for every body already counted
};

struct BinaryCounts {
  TableCounts tables;
  uint32_t record_length = 0;
  bool in_group = false;
  bool in_body_group = false;
  uint16_t body_groups = 0;
  std::vector<CountedField> fields;
  // Index entries and records a bodies form needs once more for every
  // further body: its repeated fields and the fields its body group places.
  uint32_t per_body_index = 0;
  uint32_t per_body_items[kItemTables] = {};
  uint32_t per_body_drawings = 0;
};

// The value types of the kind's parameters.
void describe_record(ParseState* state, uint8_t kind);
// The first pass: constants, the line table, and the counts. 0 or a walk
// failure (kNoMemory when the line table cannot be had).
// `items`: the record's list, for parameters that stand more than once.
int32_t count_record(PMACSTBL* table, BinaryCounts* counts, uint8_t kind, const uint8_t* fixed, uint32_t length,
                     const ParameterSet& values, const ImageCursor& items);
// The tables by the counts, with a bodies form's further bodies: -1 with
// the error pair set.
int32_t allocate_binary_tables(PMACSTBL* table, const BinaryCounts& counts, MediumError* error);
// The further bodies' records of a field the first pass counted.
void reserve_for_bodies(BinaryCounts* counts, CountedField* field);

// The second pass: index entries, item records, literals and attributes.
class BinaryFill {
 public:
  explicit BinaryFill(PMACSTBL* table) : t_(table) {}
  // `after`: the image from the end of this record on.
  int32_t record(uint8_t kind, const uint8_t* fixed, uint32_t length, const ParameterSet& values,
                 const ImageCursor& after);
  // After the index is ordered: a bodies form's body group becomes one
  // group per body. 0, kNoBodyNumber or kNoMemory.
  int32_t split_bodies();
  // Drops the index entries reserved for bodies that no placement used.
  void trim_index();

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
  // The end of a group record's list: the further bodies keep their slots.
  void end_group();
  bool bodies_form() const;
  PMedIndex* find_field(const uint8_t* name);
  // Copies of a body group's field for every further body.
  int32_t copy_for_bodies(uint16_t slot);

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
  bool body_pending_ = false;
  std::vector<bool> literal_slots_;  // by index slot, while the index is unordered
  std::vector<std::array<uint8_t, 8>> left_out_;  // names of fields not in the medium
};

// Where a bodies form's name takes its body number: the first space or
// zero byte of its first 6 characters, or -1 when there is none.
int body_number_place(const char* name);
// Writes "001" at `place`.
void first_body_name(char* name, int place);
// The next body's name: the three digits at `place` counted up with carry.
void next_body_name(char* name, int place);

// An index entry's position key: the line and column in tenths.
inline uint32_t position_key(const PMedItemHead& h) {
  return static_cast<uint32_t>(static_cast<uint16_t>(h.line)) << 16 | static_cast<uint16_t>(h.column);
}

// The parameters of field attributes and page attributes that only set
// bits and values.
// Sets a text field's fonts, edit words, characters, modes and linked-text bits.
void more_text_attributes(PMACSTBL* table, PMedItem* item, const ParameterSet& values);
// Sets an item's definition values, and the tail values of drawing, selector-8 and 16 items.
void more_item_attributes(PMedItem* item, const ParameterSet& values);
// Sets the constants' faces, texts, dashes, page values, bodies and code, and the list entries.
void more_page_attributes(PMedConst* constants, const ParameterSet& values, const ImageCursor& items);

// A drawing item's tail from its template, class code and the values of
// its field record.
void binary_drawing_tail(const PMACSTBL* table, PMedDrawingTail& tail, uint8_t class_code, const ParameterSet& values);

// The group counts of the constants by a group record's code.
void count_binary_group(PMedConst* constants, const ParameterSet& values);

}  // namespace formengine::form_model
