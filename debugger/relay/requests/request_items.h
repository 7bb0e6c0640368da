// The request and reply items the handlers share: optional texts, name
// records and records with their presence words, and the request-side
// blocks of the start and attach requests.
#pragma once

#include <cstdint>

#include "debugger/engine/debugengine.h"
#include "debugger/relay/wire/engine_layouts.h"
#include "debugger/relay/wire/wire_items.h"

namespace dbgrelay {

// A presence word and, when present, a string: its text in the body, or null.
inline const char* read_text(wire_reader& in) { return in.present() ? in.string() : nullptr; }
inline void write_text(wire_writer& out, const char* text) {
  out.presence(text);
  if (text != nullptr) out.string(text);
}

inline const debugengine::program_name_record* read_name_record(wire_reader& in) {
  return static_cast<const debugengine::program_name_record*>(unpack_optional(in, name_record_layout()));
}

// The subcommand block (presence word, then the block) as the engine's block.
inline const void* read_subcommand(wire_reader& in) { return unpack_optional(in, subcommand_layout()); }

// A text list: a 16-bit slot with the number of texts plus one, a block of
// that many 32-bit words, then a string for each non-zero word up to the
// first zero word. The engine's form: a null-ended array on the chain.
char** read_text_list(wire_reader& in);

// The 64-byte target hooks block into the session's copy; the engine's
// control block: the wait mode from word 12, and the interrupt poll when
// word 15 is not zero.
inline constexpr uint32_t kHooksBlock = 64;
::ctlinf* take_hooks_block(const uint8_t* block);

}  // namespace dbgrelay
