// What the data queries do with the names the front end passes: the check
// of a data name, its parse into a qualified data reference, file names as
// name records, and the name case mode held at 0 for the call.
#pragma once

#include <cstdint>
#include <deque>

#include "debugger/engine/program_model/data/name_resolution.h"
#include "debugger/engine/debugengine.h"
#include "debugger/engine/operands/syntax/parsed_records.h"
#include "debugger/engine/entries/queries/mode_settings.h"

namespace debugengine {

inline constexpr uint16_t kNoDataName = 53264;
inline constexpr uint16_t kBadDataName = 53265;

// 0 a name to parse; 1 null, 2 empty, 3 blanks and tabs only, 4 longer
// than a name can be (65,535 bytes).
int qry_check_name(const char* text);

// A data name parsed as a qualified data reference (A OF B IN C, with or
// without subscripts): the reference's nodes point into the parse, which
// lives as long as the record.
struct qry_data_name {
  expr_node* tree = nullptr;
  std::deque<data_ref_node> nodes;
  const data_ref_node* reference = nullptr;
  qry_data_name() = default;
  qry_data_name(const qry_data_name&) = delete;
  qry_data_name& operator=(const qry_data_name&) = delete;
  ~qry_data_name();
};
// Checks and parses `text`: 0 with the reference; 1 refused (53264 for no
// name, 53265 with the name for a name too long or not a data name, the
// parser's own messages for a syntax error); 100 when work memory fails.
int qry_parse_data_name(const char* text, qry_data_name* name);

// A name record (pool 0) of `text` as given, null for a text longer than
// a name can be or when work memory fails.
name_record* qry_work_name(const char* text);

// Sets the session's name case mode to 0 for the call and puts the saved
// value back when it goes out of scope: after the entry's frame has built
// ERR, whichever way the work ended.
class qry_name_case_hold {
 public:
  qry_name_case_hold() = default;
  qry_name_case_hold(const qry_name_case_hold&) = delete;
  qry_name_case_hold& operator=(const qry_name_case_hold&) = delete;
  ~qry_name_case_hold();
  void hold();

 private:
  mode_settings* modes_ = nullptr;
  uint16_t saved_ = 0;
};

}  // namespace debugengine
