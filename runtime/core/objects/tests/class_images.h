// Compiled classes as tests build them: the factory and instance blocks of a
// class with their class lists, the module's CCB with the names and tables,
// and the `_<CLASS>_FACTORY` entries, which hand out the blocks of classes
// registered by number.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "runtime/core/objects/object_blocks.h"
#include "runtime/core/runcore.h"

namespace object_testing {

inline CLASS_BLOCK*& registered_class(int number) {
  static CLASS_BLOCK* classes[8] = {};
  return classes[number];
}
template <int N>
CLASS_BLOCK* factory_entry() {
  return registered_class(N);
}
inline ClassFactoryEntry factory_entry_of(int number) {
  static const ClassFactoryEntry entries[8] = {factory_entry<0>, factory_entry<1>, factory_entry<2>,
                                               factory_entry<3>, factory_entry<4>, factory_entry<5>,
                                               factory_entry<6>, factory_entry<7>};
  return entries[number];
}

// A class-list entry of a class image: the class by its number, or a repeat
// of an earlier entry of the list.
struct ListEntry {
  int class_number;
  int32_t first = -1;
};

// A method entry of a class image: its name, code, the class index of the
// class implementing it and its parameter description's offset.
struct MethodSpec {
  std::string name;
  void* code = nullptr;
  uint32_t class_index = 0;
  uint32_t parameter_offset = 0;
};

struct ClassShape {
  std::string name;
  uint32_t factory_part = 0;
  uint32_t instance_part = 0;
  uint8_t format_level = 70;
  std::vector<ListEntry> ancestors = {};  // after the class itself
  std::vector<uint32_t> reference_offsets = {};  // object references in the instance part
  ClassPartInitializer instance_initializer = nullptr;
  ClassReleaseRoutine release = nullptr;
  // The instances' method tables of the class itself (entry 0): the sorted
  // methods, the further entries behind them, and (format levels above 48)
  // the sorted tables of names beginning with "_" and of property methods.
  std::vector<MethodSpec> methods = {};
  std::vector<MethodSpec> further_methods = {};
  std::vector<MethodSpec> special_methods = {};
  std::vector<MethodSpec> property_methods = {};
};

class ClassImage {
 public:
  ClassImage(int number, const ClassShape& shape) : number_(number) {
    // CCB: a byte, the name (length-prefixed), the reference offsets.
    ccb_.assign(1, 0);
    ccb_.push_back(static_cast<uint8_t>(shape.name.size()));
    ccb_.insert(ccb_.end(), shape.name.begin(), shape.name.end());
    while (ccb_.size() % 4) ccb_.push_back(0);
    uint32_t offsets_at = static_cast<uint32_t>(ccb_.size());
    for (uint32_t offset : shape.reference_offsets) {
      ccb_.resize(ccb_.size() + 4);
      std::memcpy(&ccb_[ccb_.size() - 4], &offset, 4);
    }
    // The names of the ancestors (classes made before this one) and of the
    // methods follow in the CCB's name pool.
    std::vector<uint32_t> ancestor_names;
    for (const ListEntry& ancestor : shape.ancestors) {
      CLASS_BLOCK* known = registered_class(ancestor.class_number);
      ancestor_names.push_back(known != nullptr ? add_name(reinterpret_cast<const char*>(known->ccb) + 2,
                                                           known->ccb[1])
                                                : 1);
    }
    const std::vector<MethodSpec>* lists[4] = {&shape.methods, &shape.further_methods, &shape.special_methods,
                                               &shape.property_methods};
    for (int t = 0; t < 4; ++t) {
      for (const MethodSpec& method : *lists[t]) {
        uint32_t name_at = add_name(method.name.data(), method.name.size());
        tables_[t].push_back(METHOD_ENTRY{name_at, method.code, method.class_index, method.parameter_offset});
      }
    }
    tables_[0].insert(tables_[0].end(), tables_[1].begin(), tables_[1].end());
    size_t entries = 1 + shape.ancestors.size();
    size_t list_bytes = entries * (sizeof(CLASS_LIST_ENTRY) + sizeof(CLASS_LIST_EXTENSION));
    half_ = sizeof(CLASS_BLOCK) + list_bytes;
    storage_.assign(2 * half_ / sizeof(uint64_t) + 1, 0);
    CLASS_BLOCK* blocks[2] = {fai(), iai()};
    for (int i = 0; i < 2; ++i) {
      CLASS_BLOCK* b = blocks[i];
      std::memcpy(b->eye_catcher, i == 0 ? "\0FAI" : "\0IAI", 4);
      b->flags = i == 0 ? 0 : CLASS_BLOCK_INSTANCE;
      b->format_level = shape.format_level;
      b->ccb = ccb_.data();
      b->class_name_offset = 1;
      b->part_size = i == 0 ? shape.factory_part : shape.instance_part;
      b->release = shape.release;
      b->twin_distance = i == 0 ? static_cast<intptr_t>(half_) : -static_cast<intptr_t>(half_);
      b->class_count = static_cast<uint32_t>(entries);
      b->class_list_offset = sizeof(CLASS_BLOCK);
      auto* entry = reinterpret_cast<CLASS_LIST_ENTRY*>(b + 1);
      for (size_t e = 0; e < entries; ++e) {
        ListEntry spec = e == 0 ? ListEntry{number} : shape.ancestors[e - 1];
        entry->first = spec.first;
        entry->factory_entry = i == 0 ? factory_entry_of(spec.class_number) : nullptr;
        entry->flags = e == 0 ? 0 : CLASS_ENTRY_ANCESTOR;
        entry->name_offset = e == 0 ? 1 : ancestor_names[e - 1];
        entry->variable_length = sizeof(CLASS_LIST_EXTENSION);
        if (e == 0 && i == 1) {
          auto* more = reinterpret_cast<CLASS_LIST_EXTENSION*>(entry + 1);
          entry->method_count = static_cast<uint32_t>(shape.methods.size());
          entry->method_table = offset_from(b, tables_[0]);
          more->further_methods = static_cast<uint32_t>(shape.further_methods.size());
          more->special_count = static_cast<uint32_t>(shape.special_methods.size());
          more->special_table = offset_from(b, tables_[2]);
          more->property_count = static_cast<uint32_t>(shape.property_methods.size());
          more->property_table = offset_from(b, tables_[3]);
        }
        entry = reinterpret_cast<CLASS_LIST_ENTRY*>(reinterpret_cast<char*>(entry + 1) + sizeof(CLASS_LIST_EXTENSION));
      }
    }
    iai()->initialize = shape.instance_initializer;
    if (!shape.reference_offsets.empty()) {
      iai()->reference_count = static_cast<uint32_t>(shape.reference_offsets.size());
      iai()->reference_offsets_offset = offsets_at;
    }
    registered_class(number) = fai();
  }
  ~ClassImage() { registered_class(number_) = nullptr; }
  ClassImage(const ClassImage&) = delete;
  ClassImage& operator=(const ClassImage&) = delete;

  CLASS_BLOCK* fai() { return reinterpret_cast<CLASS_BLOCK*>(storage_.data()); }
  CLASS_BLOCK* iai() { return reinterpret_cast<CLASS_BLOCK*>(reinterpret_cast<char*>(storage_.data()) + half_); }
  CLASS_LIST_ENTRY* entry(CLASS_BLOCK* block, size_t index) {
    auto* e = reinterpret_cast<CLASS_LIST_ENTRY*>(block + 1);
    for (size_t i = 0; i < index; ++i) {
      e = reinterpret_cast<CLASS_LIST_ENTRY*>(reinterpret_cast<char*>(e + 1) + e->variable_length);
    }
    return e;
  }

 private:
  uint32_t add_name(const char* name, size_t length) {
    auto at = static_cast<uint32_t>(ccb_.size());
    ccb_.push_back(static_cast<uint8_t>(length));
    ccb_.insert(ccb_.end(), name, name + length);
    return at;
  }
  // Method tables lie apart from the blocks; their offsets are taken from
  // the block, as the set-up makes them absolute by adding the block's
  // address.
  static uintptr_t offset_from(const CLASS_BLOCK* block, const std::vector<METHOD_ENTRY>& table) {
    if (table.empty()) return 0;
    return reinterpret_cast<uintptr_t>(table.data()) - reinterpret_cast<uintptr_t>(block);
  }

  int number_;
  size_t half_;
  std::vector<METHOD_ENTRY> tables_[4];
  std::vector<uint8_t> ccb_;
  std::vector<uint64_t> storage_;
};

// The factory object of a class, as compiled code asks for it.
inline OBJECT_REFERENCE make_factory(PCB* pcb, ClassImage& image) {
  OBJECT_REFERENCE reference{};
  void* request[2] = {image.fai(), &reference};
  EXPECT_EQ(QTR1IOBJ(reinterpret_cast<intptr_t>(pcb), 12, reinterpret_cast<intptr_t>(request), 0, 0, 0, 0, 0), 0);
  return reference;
}

inline OBJECT_REFERENCE make_instance(OBJECT_REFERENCE& factory) {
  OBJECT_REFERENCE reference{};
  void* request[2] = {&factory, &reference};
  EXPECT_EQ(QTR1IOBJ(0, 8, reinterpret_cast<intptr_t>(request), 0, 0, 0, 0, 0), 0);
  return reference;
}

inline bool live_header(PCB* pcb, const OBJECT_HEADER* header) {
  const void* word = header;
  return QTR1MOBJ(reinterpret_cast<intptr_t>(pcb), 24, reinterpret_cast<intptr_t>(&word), 0, 0, 0, 0, 0) == 0;
}

}  // namespace object_testing
