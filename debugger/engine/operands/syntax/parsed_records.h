// The records a subcommand's operands are parsed into: one parsed_cmd per
// subcommand, and the program qualifiers, thread lists, level records,
// locations, data references and expression trees hanging from it. Every
// record is a zero-filled block of one pool and owns what its pointer
// fields point to, except where a field says it is shared. Most records
// begin with a 32-bit kind code; a field that may hold records of several
// kinds is dispatched on it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "debugger/engine/debugengine.h"

namespace debugengine {

enum record_kind : uint32_t {
  kProgQualRecord = 0x100,
  kLevelRecord = 0x200,
  kThreadListRecord = 0x300,
  kLocNodeRecord = 0x500,
  kStmtPosRecord = 0x600,  // stmt_pos; its tag 1536
  kDataRefRecord = 0x700,
  kSubscriptRecord = 0x800,
  kRefmodRecord = 0x900,
  kExprNodeRecord = 0x1100,
  kItemDescRecord = 0x1200,
  kOperandRecord = 0x1300,
  kNumAttrRecord = 0x1400,
};

struct prg_node;
struct expr_node;
struct item_desc;

// A keyword operand as typed, split into the keyword and the text inside
// its parentheses (blanks and tabs around it removed; null without them).
struct opr_token {
  opr_token* next;
  counted_text* keyword;
  counted_text* value;
};

// Qualifier kinds of prog_qual.
enum : uint8_t {
  kQualAll = 0,            // *
  kQualName = 1,           // name
  kQualNameStar = 2,       // name.* or name.name.*
  kQualNested = 4,         // name.name
  kQualCurrent = 8,        // &
  kQualClassStar = 0x10,   // name:*
  kQualObject = 0x20,      // name:OBJECT
  kQualFactory = 0x40,     // name:FACTORY
  kQualMethod = 0x80,      // name:other
};
inline constexpr uint8_t kQualInMark = 0x01;     // made for an IN operand (given or supplied)
inline constexpr uint8_t kQualColonForm = 0x02;  // written with ":"

struct prog_qual {
  uint32_t kind_code;  // kProgQualRecord
  prog_qual* next;     // PROC lists
  uint8_t kind;
  uint8_t flags;
  prg_node* program;   // resolved by the analysis
  uint32_t name_index; // position among the program's entry names, 1 its own
  name_record* name;
  name_record* second_name;
};

struct level_rec {
  uint32_t kind_code;  // kLevelRecord
  level_rec* next;
  uint8_t kind;        // low 4 bits 1: LEVEL was given
  uint32_t level;      // 0 LATEST, the innermost invocation
};

// Thread list kinds.
enum : uint8_t { kThreadsSelected = 0, kThreadNumber = 1, kThreadsAll = 2 };

struct thread_item {
  thread_item* next;
  uint32_t thread;
};
struct thread_list {
  uint32_t kind_code;  // kThreadListRecord
  uint8_t kind;
  thread_item* first;
};

// A counted code list: a 16-bit count, then that many 16-bit codes.
struct code_list {
  uint16_t count;
};
inline uint16_t* list_codes(code_list* list) { return &list->count + 1; }
inline size_t code_list_size(const code_list* list) { return sizeof(uint16_t) * (list->count + 1u); }

// The resolved list of a location: four 32-bit header words, the fourth
// the entry count, then one 32-bit word per entry.
inline size_t resolved_list_size(const uint32_t* list) { return sizeof(uint32_t) * (4u + list[3]); }

struct loc_node {
  uint32_t kind_code;  // kLocNodeRecord
  loc_node* next;
  uint8_t kind;        // low 4 bits: 1 statements, 2 ENTRY, 3 EXIT, 4 STMT(, 5 NEXT, 6 FILE(, 8 #, 9 *, 10 OUT; bit 4 range
  uint8_t flags;       // low 4 bits numbering mode; bit 4 GLOBAL, bit 5 LOCAL
  name_record* file_name;
  uint32_t* resolved;
  code_list* stmt_kinds;
  stmt_pos* start;
  stmt_pos* end;
  name_record* start_text;
  name_record* end_text;
};

struct subscript_rec {
  uint32_t kind_code;  // kSubscriptRecord
  subscript_rec* next;
  uint32_t maximum;
  uint32_t minimum;
  uint32_t value_a;
  uint32_t value_b;
  uint32_t one;
  uint32_t value;
  uint32_t element_length;
  uint32_t flags;      // bit 0 bit item, bit 1 byte-aligned elements
};

struct refmod_rec {
  uint32_t kind_code;  // kRefmodRecord
  uint32_t leftmost;
  uint32_t rightmost;
  uint32_t length;
};

// A data description record of the debug information: its own size is
// the 16-bit word at byte 8 (the record's kind and level follow it).
inline size_t desc_record_size(const void* record) {
  uint16_t size;
  std::memcpy(&size, static_cast<const uint8_t*>(record) + 8, sizeof size);
  return size;
}

struct data_ref {
  uint32_t kind_code;  // kDataRefRecord
  data_ref* next;      // qualifiers, object-reference chains
  prg_node* program;
  void* scope;
  uint32_t resolution;
  name_record* name;
  void* description;   // copy of the item's description record
  uint8_t ref_flags[12];
  subscript_rec* subscripts;
  refmod_rec* refmod;
  uint64_t address;    // debuggee addresses are 64-bit
  uint32_t storage;
  uint32_t resolution_2;
  uint64_t object_handle;  // the object's debuggee address, as the runtime gave it
};

struct num_attr {
  uint32_t kind_code;  // kNumAttrRecord
  uint8_t digits;
  int8_t scale;
  uint8_t flags_1;
  uint8_t flags_2;
};

// Operand forms.
enum : uint16_t { kOperandValue = 1, kOperandDataRef = 2 };

struct operand_rec {
  uint32_t kind_code;  // kOperandRecord
  uint16_t form;
  item_desc* desc;
  num_attr* numeric;
  void* payload;
  uint8_t form_byte;   // 1: the owning node's payload is a value record
  uint32_t carry;
  prg_node* class_program;  // a "::" node's operand: the class program of its object (not owned)
};

// Node kinds of expr_node.
enum : uint16_t {
  kNodeRoot = 0, kNodeOperator = 1, kNodeValue = 2, kNodeDataRef = 4, kNodeWord = 8, kNodePositions = 16,
};

struct expr_node {
  uint32_t kind_code;  // kExprNodeRecord
  expr_node* next;     // next tree of a list
  uint8_t flags;
  uint16_t node_kind;
  uint8_t priority;
  uint8_t op;
  expr_node* parent;
  expr_node* left;
  expr_node* right;
  void* payload;       // by node kind
  item_desc* desc;
  operand_rec* operand;
};

struct item_desc {
  uint32_t kind_code;  // kItemDescRecord
  item_desc* next;
  item_desc* back;     // in a copied list the previous level
  uint8_t category;
  void* extra;         // shared: never copied or freed with the list
  name_record* name;
  expr_node* subtree;
  uint32_t upper_bound;
  uint32_t lower_bound;
  uint32_t length;
  uint8_t flags_1;
  uint8_t flags_2;
  uint8_t flags_3;
  uint16_t bit_offset;
  counted_text* text;
  uint32_t declared_maximum;
  uint32_t declared_length;
  name_record* class_name;
  uint16_t object_ref_kind;
  uint16_t code_class;
};

// Option flags of parsed_cmd.
enum : uint8_t {
  kOptBreak = 0x01, kOptScope = 0x02, kOptCount = 0x04, kOptFtrace = 0x08,
  kOptDtrace = 0x10, kOptDatachk = 0x20, kOptCurrentThread = 0x40, kOptAll = 0x80,
};
// Operand flags of parsed_cmd.
inline constexpr uint8_t kOperandCountGiven = 0x40;
inline constexpr uint8_t kOperandLengthGiven = 0x80;

struct parsed_cmd {
  parsed_cmd* next;
  uint8_t code;
  uint8_t analysis_flags;
  uint8_t option_flags;
  uint8_t operand_flags;
  uint8_t further_flags;
  counted_text* operand_text;
  opr_token* tokens;
  prog_qual* in_qual;
  prog_qual* proc_list;
  thread_list* thread_operand;
  thread_list* thread_keyword;
  prog_qual* scope_operand;
  level_rec* level;
  loc_node* locations;
  data_ref* data_slot;
  void* payload;       // stmt_pos, data_ref or value_rec, by its kind code
  expr_node* condition;
  uint32_t* block;     // four 32-bit words
  uint32_t cycle;
  uint32_t length;
  uint16_t count;
  uint16_t thread_action;
  counted_text* condition_text;
};
inline constexpr size_t kParsedBlockSize = 4 * sizeof(uint32_t);

}  // namespace debugengine
