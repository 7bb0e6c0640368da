/*
 * Carves a parse state and its two parameter buffers out of one allocation, whose handle is kept
 * in the state itself, so releasing through that handle frees all three together.
 */
#include "forms/engine/form_model/parse_state.h"

#include <cstring>
#include <new>

#include "forms/engine/session/pending_parts.h"

namespace formengine::form_model {

ParseState* create_parse_state(uint16_t list_flags) {
  void* state = nullptr;
  uint8_t* descriptors = nullptr;
  uint8_t* values = nullptr;
  printplatform::ZqSpgetList parts[] = {{&state, sizeof(ParseState)},
                                        {&descriptors, kParameterDescriptorsSize},
                                        {&values, kParameterValuesSize},
                                        {nullptr, printplatform::kSpgetListEnd}};
  uint32_t error = 0;
  MemHandle handle = allocate_block(parts, &error, "medium_parse_state");
  if (handle == nullptr) return nullptr;
  std::memset(descriptors, 0, kParameterDescriptorsSize);
  std::memset(values, 0, kParameterValuesSize);
  // The memset calls cover only the two buffers; constructing in place gives the state its member
  // defaults before the fields are filled.
  auto* s = new (state) ParseState;
  s->handle = handle;
  s->list_flags = list_flags;
  s->descriptors = descriptors;
  s->values = values;
  return s;
}

void release_parse_state(ParseState* state) {
  if (state == nullptr) return;
  // Copied out first, because the handle lives inside the object about to be destroyed and the
  // block about to be freed.
  MemHandle handle = state->handle;
  state->~ParseState();
  ExZqMemSpdel(handle);
}

}  // namespace formengine::form_model
