/*
 * Turns a class definition into the binary records of a compiled class, in the one run of the
 * constructor. The name pool comes first, because the later tables refer to names by their offset
 * in it. The factory and instance halves are laid out in growing byte buffers, where places are
 * kept as offsets, and then copied one behind the other into a single store. Signature offsets are
 * computed from sizes, not looked up, so the size functions, the writers and the readers in
 * argument_list.h must agree on the layout byte for byte.
 */
#include "objects/units/class_unit.h"

#include <cstring>
#include <set>

#include "objects/units/argument_list.h"
#include "objects/units/unit_frame.h"
#include "objects/units/unit_names.h"
#include "objects/units/unit_tables.h"

namespace object_units {
namespace {

constexpr size_t kNameRoom = 64;  // room for a name behind its information block

struct NamedClassBlock {
  CLASS_INFORMATION_BLOCK block;
  char name[kNameRoom];
};
struct NamedMethodBlock {
  METHOD_INFORMATION_BLOCK block;
  char name[kNameRoom];
};

size_t aligned(size_t size) { return (size + 7) & ~size_t{7}; }

// A finalizer is not a factory method, so it counts for the instance block. signature_offset and
// build_records must filter alike, or computed offsets miss their signatures.
bool in_block(MethodKind kind, bool instance) {
  return instance ? kind != MethodKind::kFactory : kind == MethodKind::kFactory;
}

// The bindable methods of one kind that a class declares, its own and those
// it inherits, in the order of the method tables.
std::set<std::string> declared_names(const ClassDefinition* level, MethodKind kind) {
  std::set<std::string> names;
  for (; level != nullptr; level = level->base) {
    for (const MethodDefinition& method : level->methods) {
      if (method.kind == kind) names.insert(method.name);
    }
  }
  return names;
}

// The most derived class of the chain that defines a method, and its level.
struct Implementation {
  const MethodDefinition* method = nullptr;
  uint32_t level = 0;
};
// Searches from the class itself towards the root, so the first hit is the most derived
// definition. Without a hit `method` is null and `level` is 0, which is also a valid level: test
// `method`.
Implementation implementation_of(const std::vector<const ClassDefinition*>& chain, std::string_view name,
                                 MethodKind kind) {
  for (uint32_t level = 0; level < chain.size(); ++level) {
    for (const MethodDefinition& method : chain[level]->methods) {
      if (method.kind == kind && method.name == name) return {&method, level};
    }
  }
  return {};
}

// What follows the 16 bytes of an item that names its class.
struct ClassItemTail {
  uint32_t name_offset;
  uint32_t zero;
  ClassFactoryEntry factory;
};

// 16 bytes, or 32 with the tail. The result goes into the low byte of the item's attribute word,
// by which argument_list_of steps over items, so it must stay below 256.
uint32_t item_size(const SignatureItem& item) {
  return static_cast<uint32_t>(sizeof(SIGNATURE_ITEM) + (item.class_name.empty() ? 0 : sizeof(ClassItemTail)));
}

uint32_t described_items(const MethodDefinition& method) {
  return static_cast<uint32_t>(method.parameters.size()) + (method.returning != ReturningKind::kNothing ? 1 : 0);
}

// The room of a method's signature in its table, with its argument list
// behind it: signatures start on 8-byte boundaries, so the offsets summed
// from these sizes are where they lie.
uint32_t signature_size(const MethodDefinition& method) {
  size_t size = sizeof(METHOD_SIGNATURE);
  for (const SignatureItem& item : method.parameters) size += item_size(item);
  if (method.returning != ReturningKind::kNothing) size += item_size(method.returning_item);
  // The inner rounding accounts for the gap that argument_list_boundary leaves between the last
  // item and the list.
  size = aligned(size) + sizeof(automation::ARGUMENT_LIST) + described_items(method) * sizeof(automation::ITEM_ATTRIBUTE);
  return static_cast<uint32_t>(aligned(size));
}

bool numeric_class(uint8_t item_class) {
  return item_class == 1 || item_class == 2 || item_class == 8 || item_class == 12 || item_class == 64;
}

// An item as the argument list describes it.
automation::ITEM_ATTRIBUTE item_attribute(const SignatureItem& item, uint32_t class_name_offset) {
  automation::ITEM_ATTRIBUTE attribute{};
  attribute.block_length = sizeof attribute;
  attribute.code = item.item_class;
  attribute.sign_flags = numeric_class(item.item_class) && (item.flags & 8) != 0 ? automation::ITEM_SIGNED : 0;
  // Digit count and scale share one word: packed_item(7, 2) gives 0x702, hence 7 digits and scale
  // 2. The scale's byte is read as signed, so 0xFE would be -2.
  attribute.digits = static_cast<uint8_t>(item.digits >> 8);
  attribute.scale = static_cast<int8_t>(item.digits & 0xFF);
  attribute.length = item.length;
  if (!item.class_name.empty()) {
    attribute.flags = automation::ITEM_TYPED_OBJECT;
    attribute.class_name_offset = class_name_offset;
  }
  return attribute;
}

bool property_method(std::string_view name) { return name.starts_with("_GET_") || name.starts_with("_SET_"); }

// Where a method's signature lies in the signature table of the block that
// its class defines it in.
uint32_t signature_offset(const ClassDefinition& owner, const MethodDefinition& wanted, bool instance) {
  // Adds up the signatures that precede the method in the same block: behind two of 64 and 96
  // bytes it lies at 160, and a factory method between them adds nothing to an instance offset.
  // bound_signature adds the result to the owner's method_parameters_offset.
  uint32_t at = 0;
  for (const MethodDefinition& method : owner.methods) {
    if (!in_block(method.kind, instance)) continue;
    // Compares addresses, not names, so `wanted` must be an element of `owner.methods` itself;
    // with a copy the sum would run past the last signature.
    if (&method == &wanted) break;
    at += signature_size(method);
  }
  return at;
}

// Writes the item's entry at `at` and gives the place of the next one.
uint8_t* write_signature_item(uint8_t* at, const SignatureItem& item, uint32_t class_name_offset) {
  // Size in the low byte, class in the second: a kFlagByteItem (class 0x8A, 16 bytes) gets 0x8A10.
  SIGNATURE_ITEM entry{item_size(item) | static_cast<uint32_t>(item.item_class) << 8, item.flags, item.digits,
                       item.length};
  std::memcpy(at, &entry, sizeof entry);
  at += sizeof entry;
  if (item.class_name.empty()) return at;
  ClassItemTail tail{class_name_offset, 0, item.class_factory};
  std::memcpy(at, &tail, sizeof tail);
  return at + sizeof tail;
}

// A block's bytes, laid out by offsets from the block's start (the tables
// follow the block, so the runtime's set-up finds them by adding the
// block's address).
class BlockBytes {
 public:
  // Appends zeroed room at the next 8-byte boundary and returns its offset: with 20 bytes in use,
  // reserve(8) gives 24 and the size becomes 32. Growing can move the storage, so a pointer from
  // at() must not be used after a later reserve.
  size_t reserve(size_t size) {
    size_t at = aligned(bytes_.size());
    bytes_.resize(at + size);
    return at;
  }
  template <typename T>
  T* at(size_t offset) {
    return reinterpret_cast<T*>(bytes_.data() + offset);
  }
  const std::vector<uint8_t>& bytes() const { return bytes_; }

 private:
  std::vector<uint8_t> bytes_;
};

}  // namespace

ClassUnit::ClassUnit(ClassDefinition definition) : definition_(std::move(definition)) {
  // The chain starts at the member, not at the parameter, which has been moved from.
  for (const ClassDefinition* level = &definition_; level != nullptr; level = level->base) chain_.push_back(level);
  for (const MethodDefinition& method : definition_.methods) {
    if (method.local_references > kMaxLocalReferences || method.name.size() >= kNameRoom) {
      definition_fault("method " + method.name + " of class " + definition_.name);
    }
  }
  stamp_second_block();
  // The pool must be complete before the next calls: the records take its address and offsets into
  // it, and the handler tables are built from it too.
  build_name_pool();
  build_records();
  build_information_blocks();
  build_handler_tables();
}

void ClassUnit::build_name_pool() {
  std::set<std::string> names;
  // Inherited method names go in as well, since the class's tables list them by name offset. This
  // also brings in `_FINALIZE` if some level defines it.
  for (const ClassDefinition* level : chain_) {
    names.insert(level->name);
    for (const MethodDefinition& method : level->methods) names.insert(method.name);
  }
  names.insert(definition_.named_classes.begin(), definition_.named_classes.end());
  for (const MethodDefinition& method : definition_.methods) {
    names.insert(method.declaratives.begin(), method.declaratives.end());
    for (const SignatureItem& item : method.parameters) {
      if (!item.class_name.empty()) names.emplace(item.class_name);
    }
    if (!method.returning_item.class_name.empty()) names.emplace(method.returning_item.class_name);
  }
  ccb_ = object_units::name_pool(names);
}

uint32_t ClassUnit::name_offset(std::string_view name) const {
  return pool_offset(ccb_, name, "class " + definition_.name);
}

void ClassUnit::build_records() {
  std::vector<uint8_t> halves[2];
  for (int half = 0; half < 2; ++half) {
    bool instance = half == 1;
    const MethodKind bindable = instance ? MethodKind::kInstance : MethodKind::kFactory;
    size_t levels = chain_.size();
    BlockBytes bytes;
    size_t block_at = bytes.reserve(sizeof(CLASS_BLOCK));
    size_t list_at = bytes.reserve(levels * (sizeof(CLASS_LIST_ENTRY) + sizeof(CLASS_LIST_EXTENSION)));

    // One method table per level of the chain (and the "_" names of the
    // instances: the finalizer).
    std::vector<size_t> table_at(levels, 0), special_at(levels, 0);
    std::vector<uint32_t> table_count(levels, 0), special_count(levels, 0);
    Implementation finalizer = implementation_of(chain_, "_FINALIZE", MethodKind::kFinalizer);
    std::vector<std::string> properties;
    for (const std::string& name : declared_names(chain_[0], bindable)) {
      if (property_method(name)) properties.push_back(name);
    }
    for (size_t level = 0; level < levels; ++level) {
      std::set<std::string> names = declared_names(chain_[level], bindable);
      std::erase_if(names, [](const std::string& name) { return property_method(name); });
      // Counted before the property methods are appended. With five bindable methods, two of them
      // properties, level 0 gets a method_count of 3, further_methods of 2 and a table of five
      // entries.
      table_count[level] = static_cast<uint32_t>(names.size());
      // The class's own table: the sorted methods, then the property
      // methods as its further entries.
      std::vector<std::string> listed(names.begin(), names.end());
      if (level == 0) listed.insert(listed.end(), properties.begin(), properties.end());
      if (!listed.empty()) table_at[level] = bytes.reserve(listed.size() * sizeof(METHOD_ENTRY));
      uint32_t i = 0;
      for (const std::string& name : listed) {
        // Resolved from the start of the chain, not from `level`: if the class overrides a method
        // of its base, the entry in the base's table also gets the class's code and level 0. The
        // name comes from a level of this chain, so `found.method` is not null.
        Implementation found = implementation_of(chain_, name, bindable);
        *bytes.at<METHOD_ENTRY>(table_at[level] + i++ * sizeof(METHOD_ENTRY)) =
            METHOD_ENTRY{name_offset(name), found.method->entry, found.level,
                         signature_offset(*chain_[found.level], *found.method, instance)};
      }
      if (instance && finalizer.method != nullptr) {
        special_count[level] = 1;
        special_at[level] = bytes.reserve(sizeof(METHOD_ENTRY));
        *bytes.at<METHOD_ENTRY>(special_at[level]) =
            METHOD_ENTRY{name_offset("_FINALIZE"), finalizer.method->entry, finalizer.level,
                         signature_offset(*chain_[finalizer.level], *finalizer.method, instance)};
      }
    }

    // The signatures of the methods the class defines in this block.
    size_t signatures_at = 0;
    // Same order and filter as signature_offset. The sizes are multiples of 8, so reserve adds no
    // gaps; reserving anything else between two signatures would falsify the offsets already
    // written to the method tables.
    for (const MethodDefinition& method : definition_.methods) {
      if (!in_block(method.kind, instance)) continue;
      size_t at = bytes.reserve(signature_size(method));
      // Offset 0 belongs to the class block, so 0 can mean that no signature has been placed yet.
      if (signatures_at == 0) signatures_at = at;
      *bytes.at<METHOD_SIGNATURE>(at) =
          METHOD_SIGNATURE{name_offset(method.name), static_cast<uint32_t>(method.parameters.size()),
                           method.returning != ReturningKind::kNothing ? SIGNATURE_RETURNING : 0u};
      auto* item = bytes.at<uint8_t>(at + sizeof(METHOD_SIGNATURE));
      auto class_offset = [this](const SignatureItem& described) {
        return described.class_name.empty() ? 0u : name_offset(described.class_name);
      };
      for (const SignatureItem& parameter : method.parameters) {
        item = write_signature_item(item, parameter, class_offset(parameter));
      }
      if (method.returning != ReturningKind::kNothing) {
        item = write_signature_item(item, method.returning_item, class_offset(method.returning_item));
      }
      // Rounds the address, as argument_list_of does. That matches the rounding of offsets in
      // signature_size only while the bytes start on an 8-byte boundary, which the 64-bit words of
      // records_ keep up after the copy.
      auto* list = reinterpret_cast<uint8_t*>(argument_list_boundary(reinterpret_cast<uintptr_t>(item)));
      automation::ARGUMENT_LIST head{0, static_cast<uint32_t>(method.parameters.size()),
                                     method.returning != ReturningKind::kNothing ? automation::OLE_RETURNING_GIVEN
                                                                                 : uint8_t{0},
                                     {}};
      std::memcpy(list, &head, sizeof head);
      list += sizeof head;
      std::vector<const SignatureItem*> described;
      for (const SignatureItem& parameter : method.parameters) described.push_back(&parameter);
      if (method.returning != ReturningKind::kNothing) described.push_back(&method.returning_item);
      for (const SignatureItem* each : described) {
        automation::ITEM_ATTRIBUTE attribute = item_attribute(*each, class_offset(*each));
        std::memcpy(list, &attribute, sizeof attribute);
        list += sizeof attribute;
      }
    }

    // Fetched only now, because each reserve above could have moved the bytes.
    auto* block = bytes.at<CLASS_BLOCK>(block_at);
    std::memcpy(block->eye_catcher, instance ? "\0IAI" : "\0FAI", 4);
    block->flags = instance ? CLASS_BLOCK_INSTANCE : 0;
    block->format_level = 70;
    // These addresses point into the unit itself: a copied unit would still refer to the old one,
    // and ccb_ must not be reallocated later.
    block->ccb = ccb_.data();
    block->gcb = &gcb_;
    block->module_data = second_block_;
    block->class_name_offset = name_offset(definition_.name);
    block->part_size = instance ? definition_.instance_data : definition_.factory_data;
    block->initialize = instance ? definition_.instance_writer : definition_.factory_writer;
    block->class_count = static_cast<uint32_t>(levels);
    block->class_list_offset = static_cast<uint32_t>(list_at);
    block->method_parameters_offset = static_cast<uint32_t>(signatures_at);
    size_t entry_at = list_at;
    for (size_t level = 0; level < levels; ++level) {
      auto* entry = bytes.at<CLASS_LIST_ENTRY>(entry_at);
      entry->first = -1;
      entry->factory_entry = instance ? nullptr : chain_[level]->factory;
      entry->method_count = table_count[level];
      entry->method_table = table_at[level];
      entry->name_offset = name_offset(chain_[level]->name);
      entry->flags = level == 0 ? 0 : CLASS_ENTRY_ANCESTOR;
      entry->variable_length = sizeof(CLASS_LIST_EXTENSION);
      // The extension lies directly behind its entry and is counted in variable_length, so
      // bound_class lands on the next entry when it steps by that length.
      auto* more = reinterpret_cast<CLASS_LIST_EXTENSION*>(entry + 1);
      more->further_methods = level == 0 ? static_cast<uint32_t>(properties.size()) : 0;
      more->special_count = special_count[level];
      more->special_table = special_at[level];
      entry_at += sizeof(CLASS_LIST_ENTRY) + sizeof(CLASS_LIST_EXTENSION);
    }
    halves[half] = bytes.bytes();
  }
  iai_at_ = aligned(halves[0].size());
  // Rounded up to whole 64-bit words, which also align the pointers in the records: halves of 620
  // and 500 bytes put the IAI at 624 and take 141 words.
  records_.assign((iai_at_ + halves[1].size() + 7) / 8, 0);
  auto* base = reinterpret_cast<uint8_t*>(records_.data());
  std::memcpy(base, halves[0].data(), halves[0].size());
  std::memcpy(base + iai_at_, halves[1].data(), halves[1].size());
  // Each distance, added to its own block's address, gives the other block: 624 and -624 in that
  // example. Set after the copies, which would overwrite them.
  fai()->twin_distance = static_cast<intptr_t>(iai_at_);
  iai()->twin_distance = -static_cast<intptr_t>(iai_at_);
}

// A method's slot is its control area and one first-entry byte, rounded up to 8: an area of 88
// bytes would take 96.
uint32_t ClassUnit::control_area_offset(uint32_t index) const {
  constexpr size_t kSlot = (sizeof(PROGRAM_CONTROL_AREA) + 1 + 7) & ~size_t{7};
  return static_cast<uint32_t>(offsetof(HGCB, control_area) + index * kSlot);
}
uint32_t ClassUnit::first_entry_offset(uint32_t index) const {
  return control_area_offset(index) + static_cast<uint32_t>(sizeof(PROGRAM_CONTROL_AREA));
}
uint32_t ClassUnit::working_storage_offset() const { return control_area_offset(method_count()); }

// An index equal to the method count is valid and gives the work-area key. The cast relies on the
// method blocks lying directly behind the class block.
const METHOD_INFORMATION_BLOCK* ClassUnit::method_block(uint32_t index) const {
  const auto* base = reinterpret_cast<const char*>(information_.data());
  return &reinterpret_cast<const NamedMethodBlock*>(base + sizeof(NamedClassBlock))[index].block;
}

void ClassUnit::build_information_blocks() {
  uint32_t methods = method_count();
  size_t size = sizeof(NamedClassBlock) + (methods + 1) * sizeof(NamedMethodBlock);
  information_.assign((size + 7) / 8, 0);
  auto* owner = reinterpret_cast<NamedClassBlock*>(information_.data());
  auto* blocks = reinterpret_cast<NamedMethodBlock*>(owner + 1);
  copy_name(owner->name, definition_.name);
  owner->block.name_length = static_cast<uint32_t>(definition_.name.size());
  owner->block.name_offset = offsetof(NamedClassBlock, name);
  owner->block.control_area_first_byte = 0x20;
  owner->block.attributes = ENTRY_MULTITHREAD;
  owner->block.code_set = CODE_SET_ANSI;
  owner->block.format_level = 70;
  owner->block.method_flags = PCA_METHOD;
  owner->block.name_hash = name_hash(definition_.name);
  for (uint32_t i = 0; i <= methods; ++i) {
    // The last block is the class's work-area key; it carries the class name.
    const std::string& name = i < methods ? definition_.methods[i].name : definition_.name;
    METHOD_INFORMATION_BLOCK& block = blocks[i].block;
    copy_name(blocks[i].name, name);
    block.name_length = static_cast<uint32_t>(name.size());
    block.name_offset = offsetof(NamedMethodBlock, name);
    block.frame_block_kind = 0x40;
    // Negative: added to the address of the method's block, it leads back to the class block at
    // the start of the store.
    block.class_block_offset =
        -static_cast<int32_t>(reinterpret_cast<char*>(&blocks[i]) - reinterpret_cast<char*>(owner));
    // The key has no slot of its own and takes the first; slot `methods` would be the start of
    // WORKING-STORAGE.
    block.control_area_offset = control_area_offset(i < methods ? i : 0);
    block.frame_block_offset = kFrameBlockOffset;
    block.resume_table_offset = kResumeTableOffset;
    block.frame_size = sizeof(UnitFrame);
    block.name_hash = name_hash(definition_.name + "_" + name);
  }
  work_area_size_ = static_cast<uint32_t>(aligned(working_storage_offset() + definition_.working_storage));
  // With few methods and little storage the sum can fall short of a whole HGCB.
  if (work_area_size_ < sizeof(HGCB)) work_area_size_ = sizeof(HGCB);
}

void ClassUnit::build_handler_tables() {
  handler_tables_.resize(method_count());
  for (uint32_t i = 0; i < method_count(); ++i) {
    // The qualification is needed: inside the class the plain name finds the member handler_table,
    // which takes an index.
    handler_tables_[i] = object_units::handler_table(definition_.methods[i].declaratives, ccb_, "class " + definition_.name);
  }
}

}  // namespace object_units
