// Source positions resolved to statements. A request is a stmt_pos chain
// through route_next, one position per level of included text, the
// outermost first; its first position's `request` says how to search:
// 0x10 by paragraph or section name (0x20: the name in paragraph_name,
// qualified by the section in section_name; else the name alone in
// section_name), 0x02 by number and file number, 0x04 the statement after
// the kind-7 statement and its kind-1001 follower; each position's 0x08
// asks for its ordinal in the line (in_line) and a nonzero column for the
// last statement of the line at or before it. The input mode says which
// number is compared: 0 file_line, 1 line, 8, 9 and 10 stmt_id (9 through
// the levels of included text, 8 and 10 by a plain scan).
#pragma once

#include <cstdint>

#include "debugger/engine/debugengine.h"
#include "debugger/engine/debug_info/reader/debug_units.h"

namespace debugengine {

enum : uint16_t {
  kRequestByNumber = 0x02,
  kRequestAfterKind7 = 0x04,
  kRequestOrdinal = 0x08,
  kRequestByName = 0x10,
  kRequestQualified = 0x20,
};

enum : int {
  kPositionFound = 0,
  kPositionNotInclusion = 4,  // a route's outer statement includes no text
  kPositionNoFollower = 8,
  kPositionNotKind7 = 12,
  kPositionNotFound = 16,
};

// Resolves the request: the statement found is copied over the route's last
// position (no names, no route of its own; the names it held stay their
// holder's); the outer positions stay.
// On failure the request is left as it was. A name search prefers, when the
// session's stop lies in the program, the name in or before the stop's
// section. Internal error 17080: the statement of a found name is missing.
int rec_line_to_statement(prg_node* program, uint16_t mode, stmt_pos* request);

// The program's paragraph or section name record (in place) of `name` (its
// flag compared with the record's bit 6): with `section` only paragraphs in
// sections of that name, the first found; otherwise the first, or with a
// preference statement the one in the section holding it, else in the
// nearest section before it, else the first after it. Null when none.
const uint8_t* rec_find_label(prg_node* program, const name_record* section, const name_record* name,
                              uint32_t preference);
// The next section name record named `section` at or after `*reference` (0:
// the list's start), in place; *next is the reference after it. Null when
// none.
const uint8_t* rec_find_section_label(prg_node* program, const name_record* section, dbi_ref reference,
                                      dbi_ref* next);

// Steps the work position along its line to the request's ordinal
// (in_line): 0, or 16 when the line has no such statement.
int rec_match_in_line(const stmt_pos* request, stmt_pos* work);
// Moves the work position to the last statement of its line whose column is
// not beyond the request's (included text passed): 0.
int rec_match_column(const stmt_pos* request, stmt_pos* work);

}  // namespace debugengine
