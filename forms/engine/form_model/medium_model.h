// The form model: a loaded form (a medium) held as the medium access table
// `PMACSTBL` with its constants, field index, item tables, groups, figures,
// partitions and auxiliary tables. Outside callers read these records by
// address, so this header is theirs too. Addresses are native pointers;
// every other field keeps its width and order. Records without pointers
// carry their byte offsets as static_asserts.
#pragma once

#include <cstddef>
#include <cstdint>

namespace formengine::form_model {

using MemHandle = void*;

// Positions and lengths are in 1/7200 inch; before the position conversion
// an item's line and column are numbers times 10 (line 1 is 10).
inline constexpr int32_t kUnitsPerTwip = 5;
inline constexpr int32_t kUnitsPer240th = 30;
inline constexpr int32_t kDefaultPitch = 720;

// Colour words: bit 15 a colour is given; bit 14 a palette index in the low
// five bits, else a colour code in the low six bits.
inline constexpr uint16_t kColourGiven = 0x8000;
inline constexpr uint16_t kColourPalette = 0x4000;

struct PaletteEntry {
  uint8_t red, green, blue, zero;
};
inline constexpr int kPaletteEntries = 16;

// Field index entry: one per named item, in the definition's order.
struct PMedIndex {
  char name[8];           // space padded
  uint32_t position_key;  // binary records only
  uint16_t item;          // index of the item record in its table
  uint8_t item_class;     // 1 an item of a selector table, 2 a drawing item
  uint8_t flags;          // bit 0 attributes applied, bit 1 a repeated copy
  uint8_t unused16[4];
  uint8_t selector;       // 1, 2, 4, 8, 16; any other value the 304-byte table
  uint8_t unused21[11];
};
static_assert(sizeof(PMedIndex) == 32);
static_assert(offsetof(PMedIndex, position_key) == 8 && offsetof(PMedIndex, item) == 12);
static_assert(offsetof(PMedIndex, item_class) == 14 && offsetof(PMedIndex, selector) == 20);

inline constexpr uint8_t kIndexItem = 1;
inline constexpr uint8_t kIndexDrawing = 2;

// Item kinds (byte 0 of every item record).
enum ItemKind : uint8_t {
  kItemText = 1,
  kItemLayout = 3,
  kItemSelector1 = 4,
  kItemSelector2 = 5,
  kItemSelector4 = 6,
  kItemSelector8 = 7,
  kItemSelector16 = 8,
  kItemDrawing = 9,
  kFigureLine = 10,
  kFigureLine2 = 11,
  kFigureShape = 12,
};

// The head every item record and figure begins with.
struct PMedItemHead {
  uint8_t kind;
  uint8_t flags;            // bit 1 layout item, bit 3 usage 1, bit 4, bit 5 control group, 6, 7
  uint16_t length;          // bytes of the field's data
  int32_t line;             // line position
  int32_t column;           // column position
  int32_t width;            // columns x 10 before the position conversion
  uint32_t data_offset;     // in the program record (of its body)
  uint32_t base_offset;
  uint16_t sequence;
  uint16_t first_occurrence;
  int32_t pitch;            // character pitch
  const uint8_t* initial_value;
  const void* definition_value1;
  const void* definition_value2;
  const char* program_name;  // the program data name the field is filled from
  uint8_t binary_flags;      // binary records: 16 or 32, bit 0 a value at 54
  uint16_t count;            // default 1
  uint16_t binary_values[4];
  const char* name_address;  // the item's name in the definition
  char control_heading[8];   // "CH" and the level, or a first byte 0
  char control_footing[8];   // "CF" and the level, or a first byte 0
  int16_t occurrences[4];    // up to three record layout occurrence indexes, ended by -1
  uint16_t body_number;      // 88: level-2 groups: the body the item lies in
  uint8_t area_code;         // 90: level-2 groups: 128 head, 64 body, 32 tail
  uint8_t unused91[5];
  char name[6];              // copy of the item name
  uint8_t unused102[2];
  int32_t given_position1;   // positions as the definition gave them
  int32_t given_position2;
};

// A text field's part in a group break and its emphasis code. The form
// model's own layout (the definition gives these in a field's 48-byte data
// record of header 332, bytes 36 to 47):
// - `flags` bit 0: a member of its group's breaks (GRPS and GRPB), bit 1:
//   the merged value is framed;
// - `layout` bits 0x30: 0x20 the merged value in the middle of its rows,
//   0x10 at their bottom, else at their top;
// - `key`: the first `key_length` (up to 6) characters name the member to
//   GRPS and GRPB;
// - the frame: its line style (0 solid, 1 to 3 as figures' styles), width
//   and its distance from the merged rows, in 1/7200 inch;
// - `emphasis`: the two-character emphasis code, zero bytes for none.
struct PMedGroupMember {
  uint8_t flags;
  uint8_t layout;
  uint8_t key_length;
  char key[6];
  uint8_t frame_style;
  uint16_t frame_width;
  uint16_t frame_offset;
  char emphasis[2];
};
static_assert(sizeof(PMedGroupMember) == 16);
inline constexpr uint8_t kMemberOfGroup = 0x01;
inline constexpr uint8_t kMemberFramed = 0x02;
inline constexpr uint8_t kMemberMiddle = 0x20;
inline constexpr uint8_t kMemberBottom = 0x10;
inline constexpr size_t kMemberKey = 6;

// The tail of text fields (kind 1). Record offsets (112 on) name the fields;
// here they follow the head.
// The edit attributes of formdefs' fields are attr114 (the attribute
// record's byte 7: bit 7 a picture field, bits 5 and 6 a decimal point of
// its own at `decimal_point`), attr117 (byte 11), attr_word118 (word 8) and
// attr123 (bit 4 of byte 8).
struct PMedTextTail {
  uint8_t sub_kind;          // 1 to 4, 5 to 7 literals; bit 4 literal
  uint8_t attr113, attr114, attr115, attr116, attr117;
  uint16_t attr_word118;     // editing bits
  uint16_t attr_word120;     // bit 12 linked text, ...
  uint8_t unused122;
  uint8_t attr123, attr124;
  uint8_t scale_h, scale_v;  // percent
  uint8_t attr127;
  uint16_t size;             // character size in tenths of a point
  uint16_t pitch1;
  uint16_t pitch2, pitch3;
  uint8_t attr136, attr137;
  uint16_t value138, value140;
  uint16_t colour;           // colour word of the characters
  const void* font1;         // font entry or face name; -1 standard face; null none
  const void* font2;
  const char* literal_text;
  const char* linked_text;
  uint16_t word160;          // the second set's attribute word (kText* bits; else attr_word120's)
  uint8_t attr162, attr163;
  uint16_t value164;
  uint8_t font_number1, font_number2;
  uint8_t scale2_h, scale2_v;
  uint16_t size2, size1;     // character sizes of the second and first set
  uint16_t linked_length;
  uint8_t proportional;
  uint8_t attr179, attr180, attr181;
  uint16_t value182, value184;
  uint8_t overflow_mode, overflow_value;
  const void* definition_text;
  uint16_t definition_text_length;  // its bytes up to its first zero byte
  void* extension;           // the item's extension entry
  uint8_t text_mode;         // 1, 2 or 255
  uint16_t colour2;
  char text[8];
  uint16_t decimal_point;
  uint16_t currency;
  uint16_t fill;
  uint8_t linked_mode;
  const void* linked_values[3];
  uint32_t flags236;
  uint8_t link_values[14];
  uint8_t level_flags256, level_flags257;
  PMedGroupMember member;
};

// Bits of a text field's word160 (the second attribute set's word) that the
// loaders set and the position conversion reads.
inline constexpr uint16_t kTextScaled = 0x0002;       // the scales at 125, 126 and 168, 169 apply
inline constexpr uint16_t kTextCustomPitch = 0x0004;  // the item's own pitches (pitch2, pitch3), not the line's
inline constexpr uint16_t kTextLinked = 0x1000;       // the field has a linked text (as in attr_word120)

// A text field's quarter turns (0 upright, 1, 2, 3 for 90, 180 and 270
// degrees) in bits 3 and 4 of attr124, the attribute record's byte 14 as
// the loaders keep it.
inline constexpr uint8_t kQuarterTurnBits = 0x18;
// A text field's quarter turns (0 to 3) from bits 3 and 4 of its attr124.
inline uint8_t quarter_turns(const PMedTextTail& text) {
  return static_cast<uint8_t>((text.attr124 & kQuarterTurnBits) >> 3);
}

// The tails of the other kinds, carried as bytes from record offset 112.
inline constexpr size_t kSmallTail = 16;   // selectors 1, 2, 4, 8
inline constexpr size_t kLargeTail = 48;   // selector 16, drawing items
// Record offset of a drawing item's colour word (from its colour byte).
inline constexpr size_t kDrawingColourOffset = 124;

// The tail of selector-16 items (kind 8: bar codes and the other special
// fields of definition class 14), record offsets 112 to 159.
struct PMedSelector16Tail {
  uint8_t code;              // 112: the data's type code (2 to 11, 194 ...), else 1
  uint8_t unused113;
  uint8_t flags;             // 114: bits 0, 1, 2, 3, 4, 7 from the data's flag byte
  uint8_t rotation;          // 115: low two bits: 1 = 90, 2 = 180, 3 = 270 degrees
  int32_t height;            // 116: extents (x 10 or twips x 5 before the
  int32_t width;             // 120:  position conversion, then 1/7200 inch)
  // 124: the data's value at 8 for the types that carry one; for bar codes
  // the attached add-on field's index in the selector-0 item table.
  uint16_t attached_field;
  // 126 to 142: the type-specific bytes, carried from the data's bytes 10 on
  // (as far as its structured text reaches); type 9 has "M" and "]" at 126
  // and 127 when its data leaves them 0.
  uint8_t type_bytes[17];
  uint8_t unused143[17];
};
static_assert(sizeof(PMedSelector16Tail) == kLargeTail);
static_assert(offsetof(PMedSelector16Tail, height) == 116 - 112);
static_assert(offsetof(PMedSelector16Tail, width) == 120 - 112);
static_assert(offsetof(PMedSelector16Tail, attached_field) == 124 - 112);
static_assert(offsetof(PMedSelector16Tail, type_bytes) == 126 - 112);
inline constexpr size_t kSelector16TypeBytes = 17;

// The tail of drawing items (kind 9), record offsets 112 to 159.
struct PMedDrawingTail {
  uint8_t class_code;        // 112: 112, 96, 80, 32, 64 or 16 by the drawing item type
  uint8_t attribute;         // 113: 128 plus the sub-kind; bits 6 and 4 from the data
  uint8_t unused114[2];
  uint8_t flags116;          // 116: bit 0 drawn only under "RECCNTLPRIOR" "Y"
  uint8_t flags117;          // 117: bits 0 to 2 (bit 1: the colour at 118 applies, bit 2 none)
  uint8_t colour[3];         // 118 to 120: red, green, blue
  uint8_t unused121[3];
  uint16_t colour_word;      // 124
  uint8_t unused126[2];
  int32_t geometry[4];       // 128 to 140: line, column, height, width
  // 144 to 156 (binary records): ids 5 to 7 as where their bytes stand in
  // the medium's image (0 none), 156 the fixed image number, -1 none.
  int32_t values[4];
};
static_assert(sizeof(PMedDrawingTail) == kLargeTail);
static_assert(offsetof(PMedDrawingTail, colour) == 118 - 112);
static_assert(offsetof(PMedDrawingTail, colour_word) == kDrawingColourOffset - 112);
static_assert(offsetof(PMedDrawingTail, geometry) == 128 - 112);
static_assert(offsetof(PMedDrawingTail, values) == 144 - 112);

// Figure drawing part (record bytes 112 to 223).
struct PMedFigureTail {
  int32_t coordinates[4];
  uint8_t shape_code;
  uint8_t unused129;
  uint8_t shape_flags;
  uint8_t unused131;
  uint16_t style_values[10];
  uint8_t flags;
  uint8_t line_style;        // 0 solid, 1, 2, 3
  uint8_t unused154;
  uint8_t fill_pattern;
  uint16_t line_colour;
  uint16_t fill_colour;
  uint16_t values[3];
  uint8_t unused166[2];
  uint32_t line_width;       // bit 31 set when given
  uint8_t unused172[4];
  int32_t corners[4];
  uint8_t unused192[32];
};
static_assert(sizeof(PMedFigureTail) == 112);
static_assert(offsetof(PMedFigureTail, fill_pattern) == 155 - 112);
static_assert(offsetof(PMedFigureTail, line_width) == 168 - 112);
static_assert(offsetof(PMedFigureTail, corners) == 176 - 112);

struct PMedFigure {
  PMedItemHead head;
  PMedFigureTail drawing;
};

struct PMedItem {
  PMedItemHead head;
  union {
    PMedTextTail text;
    uint8_t small[kSmallTail];
    uint8_t large[kLargeTail];
    PMedSelector16Tail selector16;
    PMedDrawingTail drawing;
  };
};

// The item tables of the access table, in the order of their counts.
enum ItemTable : int {
  kTableSelector1,
  kTableSelector2,
  kTableSelector4,
  kTableSelector8,
  kTableSelector16,
  kTableSelector0,
  kItemTables,
};
// Record stride of each item table and of the drawing items.
size_t item_record_size(int table);
inline constexpr size_t kDrawingRecordSize = sizeof(PMedItemHead) + kLargeTail;
// The item table of a selector (1, 2, 4, 8, 16); selector 0's for any other.
int table_of_selector(uint8_t selector);

struct PMedPartition;

struct PMedGroup {
  uint8_t placement;        // bit 0 relative, bits 5, 6, bit 7 a named group of a head-and-bodies form
  uint8_t attributes;
  uint8_t level2_kind;      // 128 head, 64 body, 32 tail
  uint8_t unused3;
  uint16_t body_repeat;
  uint16_t program_item_count;
  int32_t height;
  void* program_items;      // 32-byte entries
  char name[8];
  const void* kind_extra;   // binary records, group kinds 101 to 113
  uint8_t attribute30;
  uint8_t flags31;          // bit 0 a relative group on lines of unequal pitch
  int32_t start;            // start line, line spacing, or a position
  int32_t value36;
  int32_t geometry40, geometry44;
  PMedPartition* partition;
  MemHandle index_handle;
  PMedIndex* index;
  MemHandle figure_handle;
  PMedFigure* figures;
  uint16_t index_count;
  uint16_t figure_count;
  uint16_t kind;            // 1 report heading ... 7 report footing
  uint8_t binary_flags;
  MemHandle program_items_handle;
  // Link entries that start or end in this group (formdefs' tables; byte 6
  // counts program items).
  uint16_t link_count;
  // Set when the group record gave its start and height in 1/7200 inch,
  // which the position conversion leaves as they are.
  uint8_t geometry_given;
};

struct PMedPartition {
  char name[8];             // 6 characters, then two zero bytes
  uint32_t flags;           // bit 0 fixed partition
  int32_t top, limit, origin, height;
  PMedPartition* after_page_skip;
  PMedPartition* after_block_skip;
};

struct PMedLink {
  char name[8];
  const char* program_name;
  uint8_t flags;            // bit 0 always, bits 1 and 2 from the definition
  uint16_t value14, value16;
  PMedGroup* start_group;
  PMedGroup* end_group;
};

// One elementary occurrence of the program record layout: its number
// (from 1), the number of its first occurrence, the program data name it
// is filled from, up to three subscripts (ended by -1) and the layout
// entry's values.
struct PMedOccurrence {
  uint16_t number;
  uint16_t first;
  const char* program_name;
  int16_t subscripts[4];
  uint16_t value2, value22;
  uint8_t class_byte;       // 16: an item of the record layout without a field of its own
};

struct PMedExtension {
  uint8_t flags0, flags1;
  uint8_t unused2[2];
  int32_t values[7];        // 1/7200 inch
  uint8_t unused32[32];
};
static_assert(sizeof(PMedExtension) == 64);

struct PMedProgramName {
  char item_name[6];
  char program_name[132];   // ended by two zero bytes
  uint8_t code;             // 1: in the session's one-byte code
  uint8_t unused139[9];
};
static_assert(sizeof(PMedProgramName) == 148);
static_assert(offsetof(PMedProgramName, code) == 138);

struct PMedBlock {
  int32_t lengths[2];       // 1/7200 inch; their sum reaches the next block
  uint8_t unused8[8];
};
static_assert(sizeof(PMedBlock) == 16);

// List area: up to 10 entries of 48 bytes from the area's start; the first
// entry's bytes 0 and 1 are the area's count and flags.
struct PMedListEntry {
  uint8_t list_count;       // first entry only: the number of entries
  uint8_t list_flags;       // first entry only: bit 0 the list came from single values
  uint8_t bytes[10];
  uint8_t present;          // zero in the entry after the last
  uint8_t unused13[3];
  int32_t values[2];        // a single value: its length at 16
  const uint8_t* address;   // a single value: its bytes (native, where 20 held 32 bits)
  uint8_t unused32[16];
};
static_assert(sizeof(PMedListEntry) == 48);
static_assert(offsetof(PMedListEntry, present) == 12);
static_assert(offsetof(PMedListEntry, values) == 16);
static_assert(offsetof(PMedListEntry, address) == 24);
inline constexpr uint8_t kListEntries = 10;
struct PMedList {
  PMedListEntry entries[kListEntries];
  uint8_t unused480[16];    // byte 12 of the entry after a tenth stays zero
};
static_assert(sizeof(PMedList) == 496);

struct PMedConst {
  int32_t lines;
  int32_t columns;
  uint32_t initial_size;
  uint32_t record_length;
  uint32_t body_record_length;
  uint16_t format_level;
  uint8_t print_code;       // formdefs: 6, 16, 36, 48, 68 or 80
  uint8_t definition_flags; // bit 2 positions absolute
  const char* medium_name;
  const void* record_layout;
  uint8_t definition_code;
  uint8_t form_kind;        // 0x10 bodies form, 0x80 partitioned, ...
  uint16_t decimal_point;
  uint16_t separator;
  const void* face1;        // -1 the standard face
  const void* face2;
  uint16_t char_size;
  uint16_t char_pitch;      // 0 means 720
  uint16_t char_pitch2, char_pitch3;
  uint16_t page64, page66, page68;
  uint8_t page_flags70, page_flags71;
  const void* texts[3];
  int32_t* line_table;
  PaletteEntry* palette;
  PMedList* list;
  uint16_t percentage;
  // Print code bytes 98 to 105: the duplex kind (top two bits), the output
  // stacker (low two bits), the paper feed (top three bits: 32 hopper 1, 64
  // hopper 2, 96 hopper 3, 192 automatic, 224 manual), the paper code (low
  // five bits: 0, 3 to 6 A3 to A6, 7 letter, 8 legal, 20 B4, 21 B5; 32 a
  // custom size at 112 and 116), the orientation (0 portrait, 1 landscape,
  // 255 line-printer mode), the postal code writers' layout kind (0 to 6),
  // a formdefs value, the binding (low two bits).
  uint8_t duplex, stacker, paper_feed, paper_code, orientation, code103, code104, binding;
  uint16_t value106;
  uint16_t page108, page110;
  int32_t custom_width, custom_height;
  uint16_t flags;           // bit 9 twips geometry, ...
  uint16_t colour122, line_colour, fill_colour;
  uint8_t fill_pattern;
  uint8_t page_flag129;
  uint16_t line_width;
  uint16_t dashes[8];
  uint8_t program_lists;
  uint8_t value149, value150, value151;
  uint16_t counts[14];      // 152 to 178
  uint32_t index_count;
  int32_t page184[6];
  uint16_t body_columns, body_rows;
  uint8_t bodies_flag;
  uint16_t layout_items;
  uint16_t line1_height;
  uint16_t block_count;
  PMedBlock* blocks;        // the block table's entries (after its head)
  int32_t page224, page228;
  int32_t width, height;    // of the form
  char field_group[8];
  uint32_t flags248;        // kConstCodeGiven, kConstProgramItems, kConstHeader54Bit7
  uint16_t code254;         // the code of binary parameter 49 (with kConstCodeGiven)
  uint8_t level;            // definition level
  uint8_t source;           // 1 formdefs, 2 binary records, 4 bodies form from formdefs
  uint16_t link_groups;
  PMedLink* links;
  uint16_t detail_groups;
  uint8_t group_counts[6];  // report/page/control heading, control/page/report footing
  int32_t head_top, head_lines;
  int32_t tail_top, tail_lines;
  int32_t body_top, body_height;
  int32_t bodies;
  uint8_t level_values[10]; // 308 to 317
  uint8_t partitions;       // 318
  uint8_t value319;
  const void* definition_addresses[2];
};

inline constexpr uint16_t kFlagTwips = 0x0200;
// Bits of the constants' flags248.
inline constexpr uint32_t kConstCodeGiven = 0x00001;     // code254 holds binary parameter 49's code
inline constexpr uint32_t kConstProgramItems = 0x00020;  // binary records hold program items (kind 22)
inline constexpr uint32_t kConstHeader54Bit7 = 0x10000;  // the definition header's byte 54 bit 7 (set by default)
inline constexpr uint8_t kPositionsAbsolute = 0x04;

struct PMACSTBL {
  char eye_catcher[8];      // "PMACSTBL"
  MemHandle handle;         // this table, the list area, the constants, the palette
  MemHandle image_handle;   // binary records' file image
  const uint8_t* image;
  MemHandle line_handle;
  int32_t* line_table;
  PMedConst* constants;
  uint8_t source;           // 1 formdefs (names compare on 6 bytes), 0 binary records
  uint8_t scan_kind;        // 0 none, 1 fields, 2 drawing items, 3 figures
  uint16_t scan_cursor;
  uint16_t group_kind;
  uint16_t group_cursor;
  uint16_t scan_flags;
  MemHandle index_handle;
  PMedIndex* index;
  MemHandle group_handle;
  PMedGroup* groups;
  MemHandle figure_handle;
  PMedFigure* figures;
  MemHandle drawing_handle;
  uint8_t* drawings;        // kDrawingRecordSize each
  MemHandle item_handles[kItemTables];
  uint8_t* items[kItemTables];  // item_record_size(table) each
  PMedIndex* scope_index;
  PMedFigure* scope_figures;
  // Counts: index, groups, free figures, drawing items, the six item tables.
  uint16_t index_count, group_count, figure_count, drawing_count;
  uint16_t item_counts[kItemTables];
  uint16_t scope_index_count;
  uint16_t scope_figure_count;
  uint16_t link_count;
  uint16_t program_name_count;
  uint16_t extension_count;
  MemHandle initial_handle;
  uint8_t* initial_data;
  MemHandle link_handle;
  PMedLink* links;
  MemHandle state_handle;   // kept while formdefs' tables are held
  uint8_t* state;
  MemHandle literal_handle;
  char* literals;
  PMedGroup* current_group;
  MemHandle program_name_handle;
  PMedProgramName* program_names;
  MemHandle extension_handle;
  PMedExtension* extensions;
  MemHandle block_handle;
  PMedBlock* block_table;   // the head, then one entry per block
  void* formdefs_module;
  void* fcrmain;
  void* fcmfree;
  void* fcwmain;
  const void* code_info;
  MemHandle work_handle;
  void* request;
  void* work_header;
  void* work_area;
  MemHandle layout_handle;
  PMedOccurrence* record_layout;  // the expanded record layout
  uint16_t occurrence_count;
  MemHandle occurrence_handle;
  void* occurrences;
  MemHandle partition_handle;
  PMedPartition* partitions;
  // Not read by outside callers: what the hand-back of formdefs' tables
  // needs, and the literal area's fill level while the medium is built.
  void (*hand_back)(PMACSTBL* table);
  uint32_t literal_size;
  uint32_t literal_used;
  uint16_t extensions_used;
  // The session's code kind when the medium was built (16: program data
  // names are UCS-2).
  uint8_t code_kind;
  // Set by a loader for a medium the form list evicts only after every
  // other engine medium.
  uint8_t evict_last;
  // The bytes of the binary records' file image.
  uint32_t image_size;
};

inline constexpr uint8_t kSourceFormdefs = 1;
inline constexpr uint8_t kSourceBinary = 0;

}  // namespace formengine::form_model
