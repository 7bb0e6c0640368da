// The parts of a definition beside its field list: drawing items, figures,
// groups with their index copies and figures, partitions, link entries and
// the record layout. Each has a counting step that reads only inside the
// definition, so that every table is sized before anything is written to it.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "forms/engine/form_model/access_table.h"
#include "forms/engine/form_model/definition_conversion.h"

namespace formengine::form_model {

// Where the index entry of each list entry went: the entry's place in the
// field list (or the drawing item list) to its global index entry, -1 none.
struct ListPlaces {
  std::vector<int32_t> fields;
  std::vector<int32_t> drawings;
};

// What a part's step can end with besides success.
// kRefused: the definition asks for more than the medium allows (error
// kind -5).
enum class PartResult { kDone, kOutside, kNoMemory, kRefused };

// True when header byte 56 bit 5 puts the definition's positions in twips.
inline bool twips_geometry(const DefinitionView& d) { return (d.h8(56) & 0x20) != 0; }

// Drawing item list (header 168): 8-byte entries of a 6-byte name and a
// 16-bit reference, ended by a first word 0xFFFF; an entry whose reference
// has bit 15 clear names the drawing item's data record (28 bytes: type
// byte 2, flags byte 3, line, column, height and width at 4 to 10, record
// offset 12, length 14, colour byte 16, attribute bytes 24 to 27).
struct DrawingEntry {
  const uint8_t* name;
  uint32_t data;
  uint8_t class_code;
  uint32_t ordinal;
};
// The list's entries that make drawing items; none when the list leads outside the definition.
std::optional<std::vector<DrawingEntry>> drawing_entries(const DefinitionView& d);
// Fills drawing item `record` and its index entry from a drawing list entry.
void fill_drawing(PMACSTBL* table, const DefinitionView& d, const DrawingEntry& entry, uint16_t record,
                  PMedIndex* index);

// Figure list (header 200): the header's count (16-bit at 94) of records
// led by their length byte, each of one of the lengths formdefs defines
// (10, 12, 16, 30, 32, 42), after a prefix in class 16 and 17 definitions
// with header byte 36 bit 3 (4 bytes, then 8 bytes per its first byte).
// Every record: length 0, flags 1 (bit 2: the figure belongs to a group),
// type 2, colour 3, 16-bit values from 4. The engine reads (offsets of the
// record, by its length):
//   12 and more: four coordinates at 4, 6, 8 and 10 (10-byte records carry
//                three values and make no figure);
//   16 and more: the line width at 12;
//   16, 32:      the fill pattern code in the low byte of the value at 14;
//   30, 42:      the fill pattern code at 14, shape code 15, shape flags 16,
//                four corner values at 18 to 24;
//   32:          four corner values at 16 to 22.
struct FigureList {
  std::vector<uint32_t> records;  // where each record starts, in list order
};
// Where each figure record starts; none when one lies outside or has an unknown length.
std::optional<FigureList> figure_list(const DefinitionView& d);
// Whether the record becomes a figure at all (four coordinates, a type byte
// below 80 of a known form).
bool figure_entry_usable(const DefinitionView& d, uint32_t record);
// True when a figure record belongs to a group (flags bit 2).
bool figure_in_group(const DefinitionView& d, uint32_t record);
// Fills a figure from its record: kind, coordinates, line, fill and corners.
void fill_figure(PMedFigure* figure, const DefinitionView& d, uint32_t record, uint8_t level);
// Free figures: counted, then filled into the access table.
// How many usable figure records lie outside groups.
uint16_t count_free_figures(const DefinitionView& d, const FigureList& list);
// Fills the access table's figures from the usable records outside groups.
void fill_free_figures(PMACSTBL* table, const DefinitionView& d, const FigureList& list);

// Groups (header 160, length at 224): counted first, then built with their
// index copies and figures after the items.
// The group list's entries plus the level-2 groups; none when a list is bad or they pass 65,535.
std::optional<uint16_t> count_groups(const DefinitionView& d);
// A bodies form from formdefs (header 36 bits 3 and 5): the places in the
// field list of the fields that the groups BODY02 to BODY99 list. Only
// BODY01 carries the field definitions, so these make no items; literals
// among them are kept, every body prints its own.
std::vector<bool> later_body_fields(const DefinitionView& d);
// Fills every group (level-2 ones too) with index copies and figures, then the form's field group.
PartResult build_groups(PMACSTBL* table, const DefinitionView& d, const ListPlaces& places);
// The place in the field list (or the drawing item list) of the entry a
// group names: its distance from the list with indexed references, else
// from the header; -1 when it names no entry.
int64_t list_place(const DefinitionView& d, uint16_t entry, bool drawing);
// Level-2 groups of a bodies form of layouts 3 and 4 (header 520, length
// at 772): head, bodies and tail after the group list's groups, from
// `first`; their listed items get the area code and body number.
// How many level-2 groups the form has; none when their list is malformed or lies outside.
std::optional<uint16_t> count_level2_groups(const DefinitionView& d);
// Fills the level-2 groups from `first`: name, area, listed items and the area's figures.
PartResult build_level2_groups(PMACSTBL* table, const DefinitionView& d, const ListPlaces& places, uint16_t first);
// The figures of the group that holds the whole form's fields (constants
// 240) of such a form take the area code and body number of the area each
// lies in.
void mark_field_group_figures(PMACSTBL* table, const DefinitionView& d);
// The group kind a name gives in a report layout (RH 1 ... RF 7, any other
// name 4).
uint16_t report_kind(const char* name8);
// nn of a "BODYnn" name, else 0.
int body_number(const char* name8);
// The constants' group counts (272 to 279) of a medium from formdefs' tables.
void count_groups_by_name(PMACSTBL* table, const DefinitionView& d);

// Partitions (form kind bit 7, header 616), counted first; the groups the
// list refers to get their partition.
// How many partitions the list holds; none when it lies outside or passes the header's count.
std::optional<uint16_t> count_partitions(const DefinitionView& d, uint8_t form_kind);
// Fills the access table's partitions and gives each listed group its partition.
PartResult build_partitions(PMACSTBL* table, const DefinitionView& d);

// The record layout (levels 128 and up, header 208, size at 248) expanded
// into its occurrences, and every field linked to the occurrence its
// sequence number names. kRefused when the occurrences would pass the
// program record's length (or 65,535).
PartResult build_record_layout(PMACSTBL* table, const DefinitionView& d);
// Below this level every elementary occurrence of the record layout is also
// an item of kind 3 (selector 0) without a field of its own.
inline constexpr uint8_t kLayoutItemLevel = 132;
// How many such items the layout gives (0 at other levels, or when the
// layout is refused, which its build reports).
uint16_t count_layout_items(const PMedConst& constants, const DefinitionView& d);

// Link entries: the constants' count (160) of 12-byte link descriptors
// (header 524, their length at 774): the layout entry named at 0, flags at
// 2 (bits 0 and 1 for the entry, bit 7 a start group, bit 6 an end group),
// the start and end group numbers at 4 and 6.
PartResult build_links(PMACSTBL* table, const DefinitionView& d);

}  // namespace formengine::form_model
