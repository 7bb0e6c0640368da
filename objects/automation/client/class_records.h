// The records of a predefined OLE class: its factory and instance
// information blocks, each with a class list of one entry, and the counted
// name the blocks name; objects of the class made and released through the
// runtime's object services.
#pragma once

#include <cstdint>
#include <string>

#include "runtime/core/objects/object_blocks.h"
#include "runtime/core/runcore.h"

namespace automation {

class PredefinedClass {
 public:
  // `factory` is the class's own factory entry (which answers fai()); the
  // instances have a part of `part_size` bytes, zeroed when made; `release`
  // runs when an object of the class is deleted.
  PredefinedClass(const char* name, ClassFactoryEntry factory, uint32_t part_size, ClassReleaseRoutine release);
  PredefinedClass(const PredefinedClass&) = delete;
  PredefinedClass& operator=(const PredefinedClass&) = delete;

  CLASS_BLOCK* fai() { return &records_.fai; }
  CLASS_BLOCK* iai() { return &records_.iai; }
  // Links the two blocks to each other (once per process, before first use).
  void link();
  // At the end of the process: the object storage releases the class when
  // its factory information shows it set up.
  void release_at_end(PCB* pcb);

 private:
  struct Records {
    CLASS_BLOCK fai;
    CLASS_LIST_ENTRY fai_entry;
    CLASS_BLOCK iai;
    CLASS_LIST_ENTRY iai_entry;
    uint8_t ccb[32];
  };
  Records records_{};
  std::u16string wide_name_;
};

// Where the class's part of an object's data lies; null for an object
// without data.
void* instance_part(const OBJECT_HEADER* header);
// Whether the object is its class's factory object.
bool is_factory_object(const void* const* pair);

enum class Creation { kDone, kNoStorage, kFactoryFailed, kInstanceFailed };
// A new instance of the class into `made` (one reference, the creation's).
Creation create_object(PCB* pcb, PredefinedClass& type, OBJECT_REFERENCE* made);

// The referent of `reference` loses one reference and is deleted at 0.
void release_reference(RCB* rcb, const OBJECT_REFERENCE& reference);
// `item` receives `made`; its earlier referent loses one reference.
void replace_reference(RCB* rcb, OBJECT_REFERENCE* item, const OBJECT_REFERENCE& made);

}  // namespace automation
