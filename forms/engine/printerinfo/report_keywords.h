// The keywords a report or saved file lists, in their fixed order: a
// table of its own beside the parser's keyword table, which it differs
// from in order and content.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace printerinfo {

struct ReportKeyword {
  const char* name;
  bool plain;        // false: the keyword has a writer of its own
  bool quoted;       // the value is written in double quotes
  bool listed;
  bool by_default;   // listed without the all-keys flag
};

// The keywords of the report in the order they are written.
std::span<const ReportKeyword> pinf_report_keywords();

// The MAPINFO entries in the order they are written, with the slot kind
// and code and whether they are listed without the all-keys flag.
struct ReportMapInfo {
  const char* kind;
  const char* code;
  bool by_default;
};

// The 34 MAPINFO entries of the report.
std::span<const ReportMapInfo> pinf_report_map_infos();

}  // namespace printerinfo
