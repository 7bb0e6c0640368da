// The [PRINTER] section of the check report: the printers of the system,
// the default one and, for the printer the table names, the device
// settings it supports with its papers and trays.
#include <cstring>
#include <string>

#include "forms/engine/printerinfo/report_run.h"
#include "forms/platform/api_members.h"
#include "forms/platform/printplatform.h"

namespace printerinfo {
namespace {

constexpr uint32_t kEnumLocal = 2, kEnumConnections = 4, kEnumByName = 8;

struct FieldLine {
  const char* name;
  uint32_t bit;
};

void write_flag(ReportRun* run, const FieldLine& line, int32_t fields) {
  pinf_write_format(run, "%s=%s\r\n", line.name, (static_cast<uint32_t>(fields) & line.bit) != 0 ? "TRUE" : "FALSE");
}

bool nt_family(int32_t platform_class) { return platform_class >= 2 && platform_class <= 7; }

void write_printer_list(ReportRun* run) {
  const bool nt = nt_family(ExZqEnvPlatform(nullptr, nullptr, nullptr, nullptr));
  run->server[0] = '\0';
  if (std::strncmp(run->printer, "\\\\", 2) == 0) {
    const char* last = std::strrchr(run->printer, '\\');
    const size_t length = static_cast<size_t>(last - run->printer);
    std::memcpy(run->server, run->printer, length);
    run->server[length] = '\0';
  }
  const bool by_server = run->server[0] != '\0';
  const uint32_t flags = by_server ? (nt ? kEnumByName | kEnumConnections : kEnumByName)
                                   : (nt ? kEnumLocal | kEnumConnections : kEnumLocal);
  const char* name = by_server ? run->server : nullptr;
  uint32_t needed = 0, returned = 0, error = 0;
  ExApi_EnumPrinters(flags, name, 1, nullptr, 0, &needed, &returned, &error);
  uint8_t* records = nullptr;
  ZqSpgetList parts[] = {{&records, needed + 8}, {nullptr, printplatform::kSpgetListEnd}};
  MemHandle block = needed < UINT32_MAX - 16 ? ExZqMemSpget(parts, &error) : nullptr;
  if (block == nullptr) return;
  if (ExApi_EnumPrinters(flags, name, 1, records, needed, &needed, &returned, &error) == 0) {
    pinf_record_error(run, kRunNoPrinter);
    returned = 0;
  }
  const auto* printers = reinterpret_cast<const printplatform::PrinterInfo1*>(records);
  for (uint32_t i = 0; i < returned; ++i) {
    const char* printer = printers[i].name != nullptr ? printers[i].name : "";
    if (by_server && !nt) pinf_write_format(run, "PRINTER%03u=\"%s\\%s\"\r\n", i + 1, run->server, printer);
    else pinf_write_format(run, "PRINTER%03u=\"%s\"\r\n", i + 1, printer);
  }
  ExZqMemSpdel(block);
}

void write_papers(ReportRun* run) {
  const PrinterCapsList& caps = run->caps;
  for (uint16_t i = 0; i < caps.paper_code_count; ++i) {
    const char* name = i < caps.paper_name_count ? caps.paper_names[i] : "";
    if (run->all_keys) {
      pinf_write_format(run, "PAPER%03u=%d,\"%.64s\",%d,%d\r\n", i + 1u, static_cast<int16_t>(caps.paper_codes[i]),
                        name, caps.paper_sizes[i][1], caps.paper_sizes[i][0]);
    } else {
      pinf_write_format(run, "PAPER%03u=\"%.64s\"\r\n", i + 1u, name);
    }
  }
}

void write_trays(ReportRun* run) {
  const PrinterCapsList& caps = run->caps;
  for (uint16_t i = 0; i < caps.bin_code_count; ++i) {
    const char* name = i < caps.bin_name_count ? caps.bin_names[i] : "";
    if (run->all_keys) {
      pinf_write_format(run, "TRAY%03u=%d,\"%s\"\r\n", i + 1u, static_cast<int16_t>(caps.bin_codes[i]), name);
    } else {
      pinf_write_format(run, "TRAY%03u=\"%s\"\r\n", i + 1u, name);
    }
  }
}

void write_capabilities(ReportRun* run) {
  uint32_t error = 0;
  const int32_t fields = ExApi_DeviceCapabilities(run->printer, nullptr, printplatform::kCapabilityFields, nullptr,
                                                  nullptr, &error);
  if (fields < 0) {
    pinf_record_error(run, kRunNoPrinter);
    return;
  }
  pinf_write(run, "\r\n", 2);
  pinf_write_format(run, "' Capability : \"%s\"\r\n", run->printer);
  pinf_query_printer_caps(run->printer, &run->caps, &error, nullptr, run->context);
  write_flag(run, {"ORIENTATION", 0x1}, fields);
  write_flag(run, {"PAPERSIZE", 0x2}, fields);
  write_papers(run);
  write_flag(run, {"PAPERLENGTH", 0x4}, fields);
  write_flag(run, {"PAPERWIDTH", 0x8}, fields);
  write_flag(run, {"SCALING", 0x10}, fields);
  write_flag(run, {"COPIES", 0x100}, fields);
  write_flag(run, {"DEFAULTSOURCE", 0x200}, fields);
  write_trays(run);
  pinf_free_printer_caps(&run->caps);
  write_flag(run, {"RESOLUTION", 0x400}, fields);
  write_flag(run, {"COLOR", 0x800}, fields);
  write_flag(run, {"DUPLEX", 0x1000}, fields);
}

}  // namespace

void pinf_write_printers(ReportRun* run) {
  pinf_write_header(run, "PRINTER");
  write_printer_list(run);
  pinf_write_format(run, "DEFAULT=\"%s\"\r\n", run->default_printer);
  if (run->printer[0] != '\0') write_capabilities(run);
  pinf_write_section_end(run);
}

}  // namespace printerinfo
