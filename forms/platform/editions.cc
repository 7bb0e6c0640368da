#include "forms/platform/editions.h"

#include <strings.h>

#include <array>
#include <cstring>
#include <string>

#include "forms/platform/api_members.h"

namespace printplatform {
namespace {

// Edition 1 matches this system's own layer; the other editions' files begin
// with four characters of their own.
constexpr std::array<const char*, kEditions> kPrefixes = {
    "printplatform", "zq02", "zq03", "zq04", "zq05", "zq06", "zq07",
    "zq08",          "zq09", "zq10", "zq11", "zq12", "zq13",
};

// Which editions name a module.
enum Named : uint8_t { kAll, kAllBut2, kOneAndThree, kOneOnly, kNone, kAuditEditions, kSameName };

struct ModuleRow {
  const char* name;  // the file in edition 1 (for kAuditEditions: the base of the others)
  Named named;
};

// Ids with only a role get names of this system; ids 14, 31 to 33, 39 and 40
// name nothing.
constexpr std::array<ModuleRow, kModuleIds> kModules = {{
    {"formengine", kAll},         {"printerinfoapi", kAllBut2}, {"printerinfo", kAll},
    {"formsetup", kAllBut2},      {"printplatform", kAll},      {"printjournal", kAll},
    {"formobjects", kAll},        {"imagerender", kAllBut2},    {"formaddin", kAllBut2},
    {"formaddin2", kOneAndThree}, {"formcontrol", kOneAndThree}, {"formaddin3", kOneAndThree},
    {"formmanager", kOneOnly},    {"charwidths", kAll},         {"", kNone},
    {"formdefs", kAllBut2},       {"netfetchbase", kAll},       {"backdroploader", kAll},
    {"backdrpG.dll", kAll},       {"backdropcore", kAll},       {"barsymbols", kAll},
    {"postalbars", kAll},         {"ebcdicconv", kAll},         {"formiconv", kAll},
    {"vantoriconv", kAll},        {"charinfolib", kAll},        {"overlayprintlib", kAll},
    {"printoptdlg", kAll},        {"imppdevice", kAll},         {"lwprintlib", kAll},
    {"Yjocrb10.ttf", kAll},       {"", kNone},                  {"", kNone},
    {"", kNone},                  {"pdfstartup", kAll},         {"pdfdrawing", kAll},
    {"xmloutput", kAll},          {"printpreview", kAllBut2},   {"imageconv", kAllBut2},
    {"", kNone},                  {"", kNone},                  {"auditlog", kAuditEditions},
    {"xlsxbook", kSameName},       {"xlsxoutput", kSameName},
}};

bool edition_names(Named named, int edition) {
  switch (named) {
    case kAll: case kSameName: return true;
    case kAllBut2: return edition != 2;
    case kOneAndThree: return edition == 1 || edition == 3;
    case kOneOnly: return edition == 1;
    case kAuditEditions: return edition == 7 || edition == 8 || edition == 12 || edition == 13;
    case kNone: return false;
  }
  return false;
}

// Built once: every cell of the table, editions 2 to 13 with their prefix.
const std::array<std::array<std::string, kEditions + 1>, kModuleIds>& table() {
  static const auto cells = [] {
    std::array<std::array<std::string, kEditions + 1>, kModuleIds> all;
    for (int id = 0; id < kModuleIds; ++id) {
      for (int edition = 1; edition <= kEditions; ++edition) {
        const ModuleRow& row = kModules[id];
        if (!edition_names(row.named, edition)) continue;
        all[id][edition] = edition == 1 || row.named == kSameName
                                  ? row.name
                                  : std::string(kPrefixes[edition - 1]) + row.name;
      }
    }
    return all;
  }();
  return cells;
}

}  // namespace

int edition_of(const char* file_name) {
  const char* base = std::strrchr(file_name, '/');
  base = base == nullptr ? file_name : base + 1;
  if (strncasecmp(base, "lib", 3) == 0) base += 3;
  for (int edition = 1; edition <= kEditions; ++edition) {
    const char* prefix = kPrefixes[edition - 1];
    if (strncasecmp(base, prefix, std::strlen(prefix)) == 0) return edition;
  }
  return 0;
}

int running_edition() {
  char path[1040] = {};
  uint32_t error = 0;
  if (ExApi_GetModuleFileName(nullptr, path, sizeof path, &error) == 0) return 0;
  return edition_of(path);
}

const char* module_name(int id, int edition) { return table()[id][edition].c_str(); }

int edition_function_flag(int edition) { return edition == 1 || edition == 4 ? 1 : 0; }

const char* event_source(int edition, bool version_6_or_later) {
  switch (edition) {
    case 1: return "Zeld";
    case 7: return version_6_or_later ? "Tarmvelt Zeld" : "Tarmvelt:Zeld";
    case 12: return "KVO Zeld";
    default: return "";
  }
}

}  // namespace printplatform
