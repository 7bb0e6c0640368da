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

struct ClassShape {
  std::string name;
  uint32_t factory_part = 0;
  uint32_t instance_part = 0;
  uint8_t format_level = 70;
  std::vector<ListEntry> ancestors;     // after the class itself
  std::vector<uint32_t> reference_offsets;  // object references in the instance part
  ClassPartInitializer instance_initializer = nullptr;
  ClassReleaseRoutine release = nullptr;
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
        entry->variable_length = sizeof(CLASS_LIST_EXTENSION);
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
  int number_;
  size_t half_;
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
