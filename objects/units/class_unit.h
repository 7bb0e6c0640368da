// A class written in C++ as a compiled COBOL class: its definition (name,
// base class, the methods it defines, its data) and the records a compiler
// would emit for it, built once from that definition: the factory and
// instance information blocks (`FAI`, `IAI`) with their class lists, method
// tables and signature tables, the call-list block (`CCB`) with the name
// pool, the global control blocks, and the class and method information
// blocks that the entry service and the work-area service read.
//
// Method tables: every level of the class chain has the table of the
// bindable methods that level declares (its own and those it inherits),
// sorted by name, each resolved to the most derived class that defines it,
// so that an INVOKE by position through a base class's view reaches an
// override. `_FINALIZE` is in the instance block's table of names that
// begin with "_".
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/core/objects/object_blocks.h"
#include "runtime/core/runcore.h"

namespace object_units {

// One item of a method's signature. An object reference that names its
// class carries the class's name and `_<CLASS>_FACTORY` behind the item's
// 16 bytes: the name's offset in the CCB name pool, a zero word and the
// entry's address; the low byte of its attribute word is then its size, 32.
// The same item is described once more in the method's argument list
// (argument_list.h): its class is the attribute code, `digits` holds the
// digit count in its second byte and the scale in its low byte, flag 8 of
// a numeric item makes it signed.
struct SignatureItem {
  uint8_t item_class = 0;               // ITEM_CLASS_*, or any attribute code of an argument list
  uint32_t flags = 0;
  uint32_t digits = 0;
  uint32_t length = 0;
  std::string_view class_name = {};
  ClassFactoryEntry class_factory = nullptr;
};
inline constexpr SignatureItem object_reference_item(uint32_t flags) {
  return SignatureItem{ITEM_CLASS_OBJECT_REFERENCE, flags, 0, 8};
}
inline constexpr SignatureItem class_reference_item(uint32_t flags, std::string_view class_name,
                                                    ClassFactoryEntry factory) {
  return SignatureItem{ITEM_CLASS_OBJECT_REFERENCE, flags, 0, 8, class_name, factory};
}
// A one-byte flag item (PIC 1 or X(1) returned as "1" or "0").
inline constexpr uint8_t kItemClassFlag = 0x8A;
// The items of the classes the system delivers: 9-digit binaries, pointers
// (8 bytes on x86-64), alphanumeric items of ANY LENGTH and one-byte flags.
inline constexpr SignatureItem kBinaryWordItem{ITEM_CLASS_BINARY, 8, 0x900, 4};
inline constexpr SignatureItem kPointerItem{ITEM_CLASS_POINTER, 0, 0, 8};
inline constexpr SignatureItem kAnyLengthItem{ITEM_CLASS_ALPHANUMERIC, SIGNATURE_ANY_LENGTH, 0, 0};
inline constexpr SignatureItem kFlagByteItem{kItemClassFlag, 0, 0, 1};
// An alphanumeric item of a fixed length (PIC X(n)).
inline constexpr SignatureItem text_item(uint32_t length) { return {ITEM_CLASS_ALPHANUMERIC, 0, 0, length}; }
// A signed packed-decimal item of `digits` digits, `scale` of them after the
// point.
inline constexpr SignatureItem packed_item(uint32_t digits, uint32_t scale) {
  return {0x08, 8, digits << 8 | scale, (digits + 2) / 2};
}

enum class MethodKind : uint8_t { kFactory, kInstance, kFinalizer };
enum class ReturningKind : uint8_t { kNothing, kReference, kWord };

// Local object reference items a method may keep (NULL at every entry,
// released at every exit).
inline constexpr uint32_t kMaxLocalReferences = 8;

// Property methods (names beginning "_GET_" or "_SET_" followed by the
// property's name) are listed among the further entries of the class's own
// method table, where libraries bind them by name; the other methods in the
// sorted tables.
struct MethodDefinition {
  std::string name;
  MethodKind kind = MethodKind::kInstance;
  void* entry = nullptr;                // the exported method entry
  std::vector<SignatureItem> parameters = {};
  ReturningKind returning = ReturningKind::kNothing;
  SignatureItem returning_item = {};
  bool locks_object = false;            // enters holding the object's lock
  uint32_t local_references = 0;        // at most kMaxLocalReferences
  // The classes of the method's USE AFTER EXCEPTION OBJECT declaratives,
  // in table order; the declaratives are numbered from 1 in this order (the
  // handler table's code offsets).
  std::vector<std::string> declaratives = {};
};

struct ClassDefinition {
  std::string name;
  const ClassDefinition* base = nullptr;  // null for the root class
  ClassFactoryEntry factory = nullptr;    // the class's `_<CLASS>_FACTORY`
  std::vector<MethodDefinition> methods = {};  // those the class defines itself
  uint32_t factory_data = 0;              // the class's own part of a factory object
  uint32_t instance_data = 0;             // and of an instance
  ClassPartInitializer factory_writer = nullptr;
  ClassPartInitializer instance_writer = nullptr;
  uint32_t working_storage = 0;           // bytes of the class work area its methods share
  // Further classes the methods name (the declared classes of RETURNING
  // items), for the name pool.
  std::vector<std::string> named_classes = {};
};

// The number of argument bytes of a method's entry: the INVOKE block's
// address, the zero word and one word per USING item.
inline uint32_t argument_bytes(const MethodDefinition& method) {
  return 8 + 4 * static_cast<uint32_t>(method.parameters.size());
}

// The class's global control block: NUL "GCB", then its flag byte, whose
// bit 7 every method exit clears.
struct ClassGlobalBlock {
  char eye_catcher[4];
  uint8_t flags;
  uint8_t reserved[3];
};

class ClassUnit {
 public:
  explicit ClassUnit(ClassDefinition definition);
  ClassUnit(const ClassUnit&) = delete;
  ClassUnit& operator=(const ClassUnit&) = delete;

  const ClassDefinition& definition() const { return definition_; }
  const MethodDefinition& method(uint32_t index) const { return definition_.methods[index]; }
  CLASS_BLOCK* fai() { return reinterpret_cast<CLASS_BLOCK*>(records_.data()); }
  CLASS_BLOCK* iai() { return reinterpret_cast<CLASS_BLOCK*>(reinterpret_cast<char*>(records_.data()) + iai_at_); }

  // Offset of a name in the CCB's name pool (a length byte, then the
  // characters): the class names of the chain and the method names.
  uint32_t name_offset(std::string_view name) const;
  const uint8_t* ccb() const { return ccb_.data(); }
  ClassGlobalBlock* gcb() { return &gcb_; }
  char* second_block() { return second_block_; }
  // Every method entry stamps "GCB2" into the second block and every exit
  // clears a flag of the GCB; activations on other threads do the same at
  // the same time, so both are single atomic stores.
  void stamp_second_block() {
    uint32_t stamp;
    std::memcpy(&stamp, "GCB2", 4);
    __atomic_store_n(reinterpret_cast<uint32_t*>(second_block_), stamp, __ATOMIC_RELAXED);
  }
  void clear_class_flag(uint8_t flag) { __atomic_fetch_and(&gcb_.flags, static_cast<uint8_t>(~flag), __ATOMIC_RELAXED); }

  const METHOD_INFORMATION_BLOCK* method_block(uint32_t index) const;
  // The handler table of a method's declaratives, or null.
  const uint8_t* handler_table(uint32_t index) const {
    return handler_tables_[index].empty() ? nullptr : handler_tables_[index].data();
  }
  // The block by which every method of the class finds the class's one work
  // area in a run unit.
  const METHOD_INFORMATION_BLOCK* work_area_key() const { return method_block(method_count()); }
  uint32_t work_area_size() const { return work_area_size_; }
  // Inside the class work area: a method's control area and first-entry
  // byte, and the class's WORKING-STORAGE.
  uint32_t control_area_offset(uint32_t index) const;
  uint32_t first_entry_offset(uint32_t index) const;
  uint32_t working_storage_offset() const;

 private:
  uint32_t method_count() const { return static_cast<uint32_t>(definition_.methods.size()); }
  void build_name_pool();
  void build_records();
  void build_information_blocks();
  void build_handler_tables();

  ClassDefinition definition_;
  std::vector<const ClassDefinition*> chain_;  // the class, its base, its base's base...
  std::vector<uint8_t> ccb_;
  std::vector<uint64_t> records_;               // FAI, then IAI, each with its tables
  size_t iai_at_ = 0;
  std::vector<uint64_t> information_;           // class block, then one block per method and the key
  std::vector<std::vector<uint8_t>> handler_tables_;  // per method
  uint32_t work_area_size_ = 0;
  ClassGlobalBlock gcb_{{'\0', 'G', 'C', 'B'}, 0, {}};
  alignas(4) char second_block_[4] = {};
};

}  // namespace object_units
