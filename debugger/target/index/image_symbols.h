// What one image file tells the index, gathered while it is read: the
// section starts and sizes, one record per program ID with the values of
// its start and size symbols, and the object file names. The records live
// only while one module is registered.
#pragma once

#include <cstdint>

#include "debugger/target/dbgtarget.h"
#include "debugger/target/image/elf_image.h"
#include "debugger/target/index/symbol_names.h"

namespace dbgtarget {

struct ProgramSymbols {
  ProgramSymbols* next;
  char* program_id;
  int32_t present[kSymKinds];
  uint64_t value[kSymKinds];
};

struct SectionSizes {
  uint64_t start[kSectCount];  // absolute; 0 for an absent section
  uint64_t size[kSectCount];
};

class ImageSymbols : public ImageVisitor {
 public:
  // `program`: the image is the program's own, whose exports are only
  // looked at as copies of hooked names.
  ImageSymbols(tgtstate* state, uint64_t load_base, bool program = false)
      : state_(state), load_base_(load_base), program_(program) {}
  ~ImageSymbols() override;
  ImageSymbols(const ImageSymbols&) = delete;
  ImageSymbols& operator=(const ImageSymbols&) = delete;

  void section(int32_t type, uint64_t address, uint64_t size) override;
  bool symbol(const char* name, uint64_t value, bool function) override;
  bool dynamic_export(const char* name, uint64_t value, bool indirect, bool data) override;

  const SectionSizes& sections() const { return sections_; }
  const ProgramSymbols* programs() const { return programs_; }
  // Hands the object name list (and its count) to the caller.
  object_name* take_objects(uint32_t& count);

 private:
  tgtstate* state_;
  uint64_t load_base_;
  bool program_;
  SectionSizes sections_{};
  ProgramSymbols* programs_ = nullptr;  // newest program ID first
  object_name* objects_ = nullptr;      // newest name first
  uint32_t object_count_ = 0;
};

void free_object_names(object_name* names);

}  // namespace dbgtarget
