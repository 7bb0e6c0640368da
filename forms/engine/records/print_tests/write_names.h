// The names of a write in the control record: the access, record, form and
// control word, each padded with blanks to its field, and the data length.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>

#include "forms/engine/printapi/printapi.h"

namespace print_testing {

// Fills the write names of the control record, each padded with blanks, and the data length.
inline void set_write_names(forms::ZelpCtlRec& ctl, const char* access, const char* record, const char* form,
                            const char* word, uint32_t length) {
  auto put = [&](size_t at, const char* text, size_t width) {
    std::string padded(text);
    padded.resize(width, ' ');
    std::memcpy(forms::control_field(ctl, at), padded.data(), width);
  };
  put(0, access, 2);
  put(2, record, 8);
  put(10, form, 8);
  put(18, word, 4);
  std::memcpy(forms::control_field(ctl, 92), &length, 4);
}

}  // namespace print_testing
