// The file-kind table: the kind name a driver writes into an ACB gives the
// file's type code, and a served type code gives the kind name the layer
// reports. The table is searched in this order and the first match wins, so
// the rows named by four blanks after the first one are reached only by
// their type code.

#include <cstring>

#include "files/drivers/access/access_layer.h"

namespace recdrivers {
namespace {

struct FileKind {
  char name[5];
  uint8_t type;
  char reported[5];
};

constexpr FileKind kFileKinds[] = {
    {"ESDS", ACB_TYPE_ESDS, "ESDS"},   {"RRDS", ACB_TYPE_RRDS, "RRDS"},   {"KSDS", ACB_TYPE_KSDS, "KSDS"},
    {"    ", ACB_TYPE_FILE_MANAGER, "VXFM"},
    {"TEXT", ACB_TYPE_TEXT, "TEXT"},   {"BINA", ACB_TYPE_BINA, "BINA"},   {"FIFO", ACB_TYPE_FIFO, "FIFO"},
    {"SPCL", ACB_TYPE_SPCL, "    "},   {"    ", ACB_TYPE_CHAR, "CHAR"},   {"    ", ACB_TYPE_BLOC, "BLOC"},
    {"SSIN", ACB_TYPE_SSIN, "SSIN"},   {"SSOT", ACB_TYPE_SSOT, "SSOT"},   {"SSER", ACB_TYPE_SSER, "SSER"},
    {"    ", 113, "    "},             {"    ", ACB_TYPE_DUMMY, "DUMY"},
    {"ANY ", ACB_TYPE_ANY, "    "},    {"SSCT", ACB_TYPE_SSCT, "SSCT"},
};

}  // namespace

uint8_t type_of_kind_name(const char kind_name[4]) {
  for (const FileKind& kind : kFileKinds) {
    if (std::memcmp(kind.name, kind_name, 4) == 0) return kind.type;
  }
  return ACB_TYPE_ANY;
}

const char* reported_name_of_type(uint8_t type) {
  for (const FileKind& kind : kFileKinds) {
    if (kind.type == type) return kind.reported;
  }
  return "    ";
}

}  // namespace recdrivers
