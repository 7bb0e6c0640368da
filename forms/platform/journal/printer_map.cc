// The printer list and the engine's printer map (bins, papers and its own
// map values) in the print-information file.
#include <cstring>
#include <string>
#include <vector>

#include "forms/platform/api_members.h"
#include "forms/platform/journal/journal_internal.h"

using printjournal::formatted;
using printjournal::Section;
using printjournal::shift_jis;

namespace {

// Bytes of a printer name searched for its last backslash; a longer name is cut here first.
constexpr size_t kServerPart = 1022;
// Joint limit for the printer and driver names. At 4032 bytes the map is still written; at 4033
// only the printer list is.
constexpr size_t kMapNames = 4032;

const char* text_or_empty(const char* text) { return text == nullptr ? "" : text; }

// "\\srv\prn" has the server part "\\srv"; a name without the two leading
// backslashes has none.
std::string server_part(const char* printer) {
  if (std::strncmp(printer, "\\\\", 2) != 0) return "";
  // For "\\srv\prn" the last backslash is at index 5, so the first five bytes, "\\srv", are
  // returned.
  std::string name(printer, strnlen(printer, kServerPart));
  const size_t last = name.rfind('\\');
  return name.substr(0, last);
}

bool windows_9x() {
  uint32_t error = 0;
  const int32_t platform_class = ExZqEnvPlatform(nullptr, nullptr, nullptr, &error);
  // Classes 2 to 7 are the newer systems. Any other value, such as 1 or 8, counts as older, which
  // drops the connections flag and makes the list prefix the server itself.
  return platform_class < 2 || platform_class > 7;
}

void printer_list(LogTbl* table, const char* printer) {
  Section section(table, kLogPrintMethod, 1);
  if (!section.open()) return;
  section.emit("\n[EnumPrinter Infomation]\t\n");
  const std::string server = server_part(printer);
  const bool older = windows_9x();
  uint32_t flags = server.empty() ? printplatform::kPrinterEnumLocal : printplatform::kPrinterEnumName;
  if (!older) flags |= printplatform::kPrinterEnumConnections;
  const char* name = server.empty() ? nullptr : server.c_str();
  uint32_t needed = 0, returned = 0, error = 0;
  // With no buffer this call only asks for the size, so its result is ignored. A needed size of 0
  // ends the section with its title alone.
  ExApi_EnumPrinters(flags, name, 1, nullptr, 0, &needed, &returned, &error);
  if (needed == 0) return;
  std::vector<uint8_t> buffer(needed);
  if (ExApi_EnumPrinters(flags, name, 1, buffer.data(), needed, &needed, &returned, &error) == 0) return;
  // The records are read in place, so the buffer has to outlive the loop.
  const auto* printers = reinterpret_cast<const printplatform::PrinterInfo1*>(buffer.data());
  for (uint32_t i = 0; i < returned; ++i) {
    const char* listed = text_or_empty(printers[i].name);
    // On an older system a server's printers get the server put back in front: "\\srv" and "prn"
    // give "\\srv\prn", each part cut at 512 bytes. Otherwise the listed name stands alone.
    section.emit(!server.empty() && older ? formatted("\"%.512s\\%.512s\"%s\n", server.c_str(), listed, "")
                                          : formatted("\"%s\"%s\n", listed, ""));
  }
}

// A slot of a name table: at most `size` bytes, a missing null not read past.
std::string slot(const char* names, uint16_t size, size_t index) {
  // Slots lie end to end without separators: with 24-byte slots, index 2 starts at byte 48.
  const char* at = names + index * size;
  return std::string(at, strnlen(at, size));
}

// The order has to match map_values in ZqLogDeviceRecord, since both are read with the same index:
// 0 is A3, 17 is AUTO.
constexpr const char* kMapLabels[18] = {"MAP_A3",      "MAP_A4",      "MAP_A5",      "MAP_A6",     "MAP_B4",
                                        "MAP_B5",      "MAP_LETTER",  "MAP_LEGAL",   "MAP_POST",   "MAP_USER",
                                        "MAP_TRACTOR", "MAP_HOPPER1", "MAP_HOPPER2", "MAP_HOPPER3", "MAP_HOPPER4",
                                        "MAP_MANUAL",  "MAP_CFYD",    "MAP_AUTO"};

}  // namespace

PRINTJOURNAL_API void ZqLog_MapInfomation(LogTbl* table, const ZqLogDeviceRecord* device) {
  if (table == nullptr || device == nullptr) return;
  const char* printer = text_or_empty(device->printer_name);
  const char* driver = text_or_empty(device->driver_name);
  printer_list(table, printer);
  Section section(table, kLogPrintMethod, 1);
  // The name limit is tested after the printer list has gone out, so overlong names cost the map
  // but not the list.
  if (!section.open() || std::strlen(printer) + std::strlen(driver) > kMapNames) return;
  section.emit('\n' + shift_jis("出力先ﾌﾟﾘﾝﾀ") + '\t' + shift_jis("ﾄﾞﾗｲﾊﾞ名") + '\n' +
               formatted("\"%s\"\t\"%s\"\n\n", printer, driver) + shift_jis("給紙口名\t給紙口ID\n"));
  // Without names or ids the heading stays and no rows follow.
  if (device->bin_names != nullptr && device->bin_ids != nullptr) {
    for (size_t i = 0; i < device->bin_count; ++i)
      section.emit(formatted("\"%s\"\t%d\n", slot(device->bin_names, device->bin_name_size, i).c_str(),
                             device->bin_ids[i]));
  }
  section.emit(shift_jis("\n用紙名\t用紙ID\t用紙高さ\t用紙幅\n"));
  if (device->paper_names != nullptr && device->paper_ids != nullptr) {
    for (size_t i = 0; i < device->paper_count; ++i) {
      // The pair holds width first, but the columns are height, then width: {2100, 2970} is
      // written as 2970, 2100. Without sizes both columns are 0.
      const int32_t width = device->paper_sizes == nullptr ? 0 : device->paper_sizes[i][0];
      const int32_t length = device->paper_sizes == nullptr ? 0 : device->paper_sizes[i][1];
      section.emit(formatted("\"%s\"\t%d\t%d\t%d\n", slot(device->paper_names, device->paper_name_size, i).c_str(),
                             device->paper_ids[i], length, width));
    }
  }
  // The 18 lines are gathered first and go out in a single emit.
  std::string map = "\n";
  for (size_t i = 0; i < 18; ++i) map += formatted("%s\t%d\n", kMapLabels[i], device->map_values[i]);
  section.emit(map);
}
