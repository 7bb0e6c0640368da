// Queuing the analysis's messages with counted-text inserts.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string_view>

#include "debugger/engine/debugengine.h"

namespace debugengine {

inline std::string_view view_of(const counted_text* text) {
  return text == nullptr ? std::string_view("") : std::string_view(text_bytes(text), text->length);
}
inline std::string_view view_of(const name_record* name) {
  return name == nullptr ? std::string_view("") : std::string_view(name_bytes(name), name->length);
}

// Queues `number` with up to four text inserts: 1 (the analysis status of
// a refusal).
int queue_message(uint16_t number, std::initializer_list<std::string_view> inserts = {});

}  // namespace debugengine
