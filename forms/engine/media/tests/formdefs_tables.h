// Form files read by formdefs' read entry, linked directly, into tables the
// conversion takes: for tests and the fuzz target while the library's
// binding by module id cannot find every entry it needs.
#pragma once

#include <cstdint>
#include <vector>

#include "forms/engine/formdefs/formdefs.h"
#include "forms/engine/media/formdefs_read.h"

namespace media_testing {

class FormdefsTables {
 public:
  FormdefsTables() : entries_(204), blocks_(20) {
    tables_.build_flag = 1;
    tables_.mode = 1;
    tables_.free_kind = 2;
    tables_.entries = entries_.data();
    tables_.blocks = blocks_.data();
    request_.single_substitute = single_;
    request_.double_substitute = double_;
    request_.skip_section25 = request_.skip_section26 = 1;
    request_.open_kind = 1;
    request_.target_code_kind = 4;
    error_.quiet = 1;
  }
  ~FormdefsTables() {
    if (read_) fcmfree(&tables_, &error_, 2);
  }
  // fcrmain's result for a memory image or (image null) a file name.
  int32_t read(std::vector<uint8_t>* image, char* name) {
    if (image != nullptr) {
      request_.state = 2;
      request_.name = reinterpret_cast<char*>(image->data());
      request_.handle = static_cast<int32_t>(image->size());
    } else {
      request_.name = name;
    }
    int32_t result = fcrmain(&request_, &tables_, &error_, 1);
    read_ = result >= 0;
    return result;
  }
  formengine::media::DefinitionView definition() const { return formengine::media::definition_of(tables_); }

 private:
  std::vector<SectionEntry> entries_;
  std::vector<MemBlock> blocks_;
  FormDefContext tables_{};
  FormDefRequest request_{};
  FormDefError error_{};
  char single_[2] = {'?', 0};
  char double_[3] = {'\x81', '\x40', 0};
  bool read_ = false;
};

}  // namespace media_testing
