// The parse state of one load: what the road that builds a medium keeps
// while it runs. The list's flags, the definition header formdefs' read
// gives, and the parameter descriptor table and value buffer into which the
// binary record reader parses a record's parameters. Made with the access
// table, freed when the build ends, whatever its result.
#pragma once

#include <cstdint>

#include "forms/engine/form_model/definition_view.h"
#include "forms/engine/form_model/medium_model.h"

namespace formengine::form_model {

inline constexpr uint32_t kParameterDescriptorsSize = 1024;
inline constexpr uint32_t kParameterValuesSize = 16384;

struct ParseState {
  MemHandle handle = nullptr;
  uint16_t list_flags = 0;
  DefinitionView definition{nullptr, 0};
  uint8_t* descriptors = nullptr;  // kParameterDescriptorsSize bytes
  uint8_t* values = nullptr;       // kParameterValuesSize bytes
};

// One block for the state and both buffers, zero-filled; null when memory
// is short.
ParseState* create_parse_state(uint16_t list_flags);
// Ends a parse state and frees its one block; null does nothing.
void release_parse_state(ParseState* state);

}  // namespace formengine::form_model
