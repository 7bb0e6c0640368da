// The text methods of a context: how strings are measured and drawn on the
// running platform, by the API code.
#pragma once

#include "forms/platform/printplatform.h"

namespace printplatform {

// Chooses the methods from the API code and the platform class now in force.
void choose_text_methods(ExZqTbl* context);

// The context's methods, chosen first when the work area never opened.
const TextMethods& text_methods(ExZqTbl* context);

// The bytes and advance layout of a character kind (1 double-byte, else
// single-byte).
struct KindLayout {
  uint32_t char_bytes;
  uint32_t advance_layout;
};
KindLayout kind_layout(const TextMethods& methods, int32_t kind);

}  // namespace printplatform
