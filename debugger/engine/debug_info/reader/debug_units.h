// The debug information of a loaded translation unit in memory: the bytes
// of the unit's areas, exactly as the file holds them (plus, for an
// old-form unit, one area of upgraded records), and a tree of prg_node
// records, one per program record, whose references point into those bytes.
// The reader builds a unit in one piece; afterwards only the switch points,
// the point table, the caches and the life-cycle marks change. Everything
// lives in pool 3.
//
// A reference (dbi_ref) with bit 31 set is an offset into area 0 (low 31
// bits); with bit 31 clear it is an offset into area 1 plus 4; 0 is none.
// Later areas cannot be referred to.
#pragma once

#include <cstdint>

#include "debugger/engine/debugengine.h"

namespace debugengine {

using dbi_ref = uint32_t;
inline constexpr dbi_ref kAreaZeroBit = 0x80000000u;

// One area of a unit.
struct dbi_area {
  uint32_t file_offset;  // where the area starts in the file (0 for the upgraded area)
  uint32_t last_index;   // length - 1 (the upgraded area: its full length)
  uint8_t* bytes;
};

// One code range of a program.
struct prg_range {
  int16_t section;         // number of the code section the range lies in
  int16_t kind;            // 1 entry code, 2 exit code, 0 statement code
  int32_t entry_ordinal;   // named entries 1, 2, ...; fixed entries 1; others 0
  uint32_t first_offset;
  uint32_t last_offset;    // inclusive
};
static_assert(sizeof(prg_range) == 16);

enum range_kind : int16_t { kStatementCode = 0, kEntryCode = 1, kExitCode = 2 };

// A record of the unit's chain of statement scopes (current-form units).
struct scope_record {
  scope_record* next;         // next at the same level; an opener: its closing record
  scope_record* first_inner;  // an opener: the first record inside the scope
  scope_record* following;    // next record in statement order
  scope_record* exit;         // last record inside a scope: the scope's closing record
  scope_record* opener;       // a closing record: its opening record
  int32_t kind;               // kScopeOpening, kScopeClosing, kScopePlain
  const uint8_t* statement;   // the statement record in the area bytes
  uint32_t line;
  int16_t column;
  int32_t ordinal;            // position in the statement section, the header being 1
  int16_t weight;
};
inline constexpr int32_t kScopeOpening = 10;
inline constexpr int32_t kScopeClosing = 20;
inline constexpr int32_t kScopePlain = 30;

// An alias pair: a data item renamed in a program, or a repository entry.
struct alias_pair {
  alias_pair* next;
  uint32_t flags;  // kRepositoryAlias: from a repository entry
  name_record* name_a;
  name_record* name_b;
};
inline constexpr uint32_t kRepositoryAlias = 1;

// Program kinds.
enum prg_kind_code : uint8_t {
  kCompilationUnit = 0, kProgram = 1, kNestedProgram = 2, kClass = 3, kFactory = 5, kObject = 7, kMethod = 9,
};

struct prg_node {
  prg_node* next;  // next sibling; for unit roots the next unit of the load module
  uint8_t level;   // 0 for the unit root
  // Node flags.
  uint8_t kind_flag : 1;  // record kind 1 or 12
  uint8_t recursive : 1;  // more than one invocation may be active
  uint8_t attr_c : 1;
  uint8_t attr_d : 1;
  uint8_t points_lifted : 1;  // kept by the load-module life cycle
  uint8_t unit_state : 2;
  uint8_t unloaded : 1;
  uint8_t prg_kind;
  // Program flags.
  uint8_t attr_e : 1;
  uint8_t not_debuggable : 1;
  uint8_t national_form : 1;  // national data in its second representation
  uint8_t sequence_numbers : 1;  // lines are shown by their sequence numbers
  uint8_t multithread : 1;       // compiled for multithreaded runs (current form only)
  uint8_t unused_flags : 3;
  uint32_t version;       // major x 65536 + minor
  uint16_t switch_bits;
  int16_t id;             // program ID within the unit
  int32_t upgrade_size;   // root of an old-form unit: length of the upgraded area
  uint8_t language;
  uint8_t categories;     // the point categories planted here (points/run_control/category_points.h)
  // Chains of the command layer, freed with the node: the breakpoint and
  // count point lists, then the handled-statement lists of the point
  // categories 14, 13, 15 and 16.
  void* caches[6];
  name_record* name;
  prg_node* parent;       // the enclosing node; for a root its load-module record
  prg_node* first_child;
  dbi_ref unit_header_ref;
  dbi_ref info_ref;       // the program record
  dbi_ref stmt_ref, stmt_end_ref;
  dbi_ref sec2_ref, sec10_ref;  // unit-wide: the same in every node
  dbi_ref sec3_ref, sec11_ref, sec4_ref, sec7_ref, sec6_ref, sec9_ref, sec8_ref, sec12_ref, sec13_ref;
  dbi_ref unset;          // not set by the reader
  dbi_ref sec14_ref;
  dbi_ref sec15_ref;
  dbi_ref sec16_ref;
  scope_record* scopes;   // root: the statement scope chain
  alias_pair* aliases;    // root
  counted_text* dbi_name; // root: the object name the file was looked up with
  union {
    struct {
      uint16_t tu_ordinal;  // root: position of the unit in its load module
      uint16_t area_count;
    } unit;
    void* point_table;  // program node
  };
  dbi_area* areas;        // root
  void* switch_points;    // program node
  uint8_t switch_spare[8];
  int32_t range_count;
  prg_range* ranges;
};

// The root of the unit `node` belongs to (follows `parent` to level 0).
prg_node* prg_root(prg_node* node);

// The address `ref` names in the unit of `node`, or null when the reference
// lies outside its area (or names area 1 of a unit that has none). A unit
// without area 0 is internal error 11110.
uint8_t* dbi_area_address(prg_node* node, dbi_ref ref);
// As dbi_area_address, and null as well when fewer than `length` bytes of
// the area follow the address.
uint8_t* dbi_area_span(prg_node* node, dbi_ref ref, uint32_t length);

// Number of area-table entries (for an old-form unit the upgraded area too).
uint32_t dbi_area_entries(const prg_node* root);
// The bytes of area `index` and the address of its last byte; an index past
// the table is internal error 11120 (start) or 11130 (end).
uint8_t* dbi_area_start(prg_node* node, uint32_t index);
uint8_t* dbi_area_end(prg_node* node, uint32_t index);

// `node` when its id matches; else the following siblings (each with its
// descendants), then the children of `node`.
prg_node* prg_find_id_in_tree(int16_t id, prg_node* node);

// Frees a unit root or a program node with everything it owns; its `next`.
prg_node* dbi_free_unit(prg_node* node);

}  // namespace debugengine
