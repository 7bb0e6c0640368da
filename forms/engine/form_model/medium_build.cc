// The steps of a whole medium: the access table, the tables converted from
// the definition, the positions; a failure releases everything built.
#include "forms/engine/form_model/medium_build.h"

#include "forms/engine/form_model/medium_scan.h"
#include "forms/engine/form_model/parse_state.h"

namespace formengine::form_model {
namespace {

// Builds a complete medium from a definition file or from a definition the caller supplies. Both
// entry points obtain the access table and parse state from start_medium, put the definition into
// the state and hand over to finish, which converts it, checks the line table, sets positions and
// resets the scan, in that order. On failure the medium is released and null returned, while the
// parse state is released on either outcome.
PMACSTBL* finish(PMACSTBL* t, const DefinitionView& d, const ConversionSession& s, bool user, MediumError* error) {
  if (convert_definition(t, d, s, error) != 0) {
    release_medium(t, user);
    return nullptr;
  }
  if (!usable_line_table(t)) {
    *error = {-4, kUnusableLines};
    release_medium(t, user);
    return nullptr;
  }
  if (convert_positions(t) != 0) {
    *error = {-1, kNoPositionMemory};
    release_medium(t, user);
    return nullptr;
  }
  reset_scan(t);
  return t;
}

}  // namespace

// The access table and the parse state of a load, or null with the error
// pair set and nothing held.
PMACSTBL* start_medium(const ConversionSession& session, ParseState** state, MediumError* error) {
  PMACSTBL* t = create_access_table();
  if (t == nullptr) {
    *error = {-1, kNoAccessTable};
    return nullptr;
  }
  *state = create_parse_state(session.list_flags);
  if (*state == nullptr) {
    // The table already exists at this point and must be given back, since the caller sees only
    // null.
    release_medium(t, true);
    *error = {-1, kNoParseState};
    return nullptr;
  }
  return t;
}

bool usable_line_table(const PMACSTBL* t) {
  const PMedConst* c = t->constants;
  if (c->lines <= 0 || t->line_table == nullptr) return true;
  int64_t cycle = 0;
  // Bit 31 is a mark and not part of the pitch, so it is masked off: 0x80000384 counts as 900. The
  // 64-bit sum cannot overflow.
  for (int32_t i = 0; i < c->lines; ++i) cycle += static_cast<uint32_t>(t->line_table[i]) & 0x7FFFFFFFu;
  // The first line must have a pitch of its own; later lines may be zero.
  return (static_cast<uint32_t>(t->line_table[0]) & 0x7FFFFFFFu) != 0 && cycle != 0;
}

PMACSTBL* build_file_medium(ExZqTbl* context, const char* path, const ReadCodes& codes,
                            const ConversionSession& session, MediumError* error) {
  ParseState* state = nullptr;
  PMACSTBL* t = start_medium(session, &state, error);
  if (t == nullptr) return nullptr;
  if (PMedFcRead(t, context, path, codes, &state->definition, error) != 0) {
    release_medium(t, true);
    // Clearing the pointer lets the failed read share the exit below, where the parse state is
    // released.
    t = nullptr;
  } else {
    t = finish(t, state->definition, session, false, error);
  }
  // Must come after finish, which works on the definition held in the state.
  release_parse_state(state);
  return t;
}

PMACSTBL* build_user_medium(const DefinitionView& definition, const ConversionSession& session, MediumError* error) {
  ParseState* state = nullptr;
  PMACSTBL* t = start_medium(session, &state, error);
  if (t == nullptr) return nullptr;
  state->definition = definition;
  t = finish(t, state->definition, session, true, error);
  release_parse_state(state);
  return t;
}

}  // namespace formengine::form_model
