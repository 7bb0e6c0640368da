// The keyword section: the table's values one line per keyword in the
// report keyword order, as the [DESCRIPTION] section of the check report
// and as the whole of a saved printer information file. Each line is one
// the file parser reads back to the same value. The check report shows the
// password as the mask; a saved file keeps it, as it must be read back.
#include <cstdio>
#include <cstring>
#include <string>

#include "forms/engine/printerinfo/report_keywords.h"
#include "forms/engine/printerinfo/report_run.h"

namespace printerinfo {
namespace {

void write_value(ReportRun* run, const char* keyword, const char* value, bool quoted) {
  if (quoted) pinf_write_quoted(run, keyword, value);
  else pinf_write_format(run, "%-21s%s\r\n", keyword, value);
}

void write_plain(ReportRun* run, const ReportKeyword& row) {
  char value[kListEntrySize] = {};
  int32_t out = 0;
  if (run->read(run->table, row.name, value, nullptr, &out) != 0) return;
  if (value[0] == '\0') {
    if (!run->skip_empty) pinf_write_format(run, "%s\r\n", row.name);
    return;
  }
  const bool masked = !run->save_mode && std::strcmp(row.name, kPasswordKeyword) == 0;
  write_value(run, row.name, masked ? kPasswordMask : value, row.quoted);
}

// OVLPSUF and MEDSUF: an empty value given as NONE is written as NONE.
void write_suffix(ReportRun* run, const ReportKeyword& row) {
  char value[kListEntrySize] = {};
  int32_t none = 0, out = 0;
  if (run->read(run->table, row.name, value, &none, &out) != 0) return;
  if (value[0] != '\0') pinf_write_quoted(run, row.name, value);
  else if (none != 0) pinf_write_quoted(run, row.name, "NONE");
  else if (!run->skip_empty) pinf_write_format(run, "%s\r\n", row.name);
}

void write_fonts(ReportRun* run) {
  for (int n = 0; n < kFontCount; ++n) {
    char keyword[8];
    std::snprintf(keyword, sizeof keyword, "FONT%03d", n);
    char value[kListEntrySize] = {};
    int32_t out = 0;
    if (run->read(run->table, keyword, value, nullptr, &out) == 0 && value[0] != '\0') {
      pinf_write_quoted(run, keyword, value);
    }
  }
}

void write_map_infos(ReportRun* run) {
  const char* const* values = nullptr;
  int32_t out = 0;
  if (run->read(run->table, "MAPINFO", &values, nullptr, &out) != 0 || values == nullptr) return;
  for (const ReportMapInfo& entry : pinf_report_map_infos()) {
    if (!entry.by_default && !run->all_keys) continue;
    const int32_t slot = pinf_map_info_slot(entry.kind, entry.code);
    if (slot < 0 || values[slot] == nullptr || values[slot][0] == '\0') continue;
    pinf_write_format(run, "%-21s%s,%s=\"%s\"\r\n", "MAPINFO", entry.kind, entry.code, values[slot]);
  }
}

void write_map_fonts(ReportRun* run) {
  const PinfMapFontAnswer* pairs = nullptr;
  int32_t out = 0;
  if (run->read(run->table, "MAPFONT", &pairs, nullptr, &out) != 0 || pairs == nullptr) return;
  for (int32_t i = 0; i < pairs->count; ++i) {
    pinf_write_format(run, "%-21s\"%s\"\t\"%s\"\r\n", "MAPFONT", pairs->pairs[i].font, pairs->pairs[i].replacement);
  }
}

void write_list(ReportRun* run, const char* keyword) {
  char (*entries)[kListEntrySize] = nullptr;
  int32_t count = 0, out = 0;
  if (run->read(run->table, keyword, &entries, &count, &out) != 0) return;
  for (int32_t i = 0; i < count; ++i) pinf_write_quoted(run, keyword, entries[i]);
}

void write_own(ReportRun* run, const ReportKeyword& row) {
  const std::string name = row.name;
  if (name == "OVLPSUF" || name == "MEDSUF") write_suffix(run, row);
  else if (name == "FONT000") write_fonts(run);
  else if (name == "MAPINFO") write_map_infos(run);
  else if (name == "MAPFONT") write_map_fonts(run);
  else if (name.rfind("DISTRIBUTE", 0) == 0) write_list(run, row.name);
  // INCLUDE, UNICODEN and UNICODEW write nothing here.
}

}  // namespace

void pinf_write_keywords(ReportRun* run) {
  pinf_write_header(run, "DESCRIPTION");
  for (const ReportKeyword& row : pinf_report_keywords()) {
    if (!row.listed || (!row.by_default && !run->all_keys)) continue;
    if (row.plain) write_plain(run, row);
    else write_own(run, row);
  }
  pinf_write_section_end(run);
}

}  // namespace printerinfo
