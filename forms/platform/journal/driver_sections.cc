// The spooler's driver and printer structures of the target printer in the
// print-information file, each asked for its size first and then filled.
#include <cstring>
#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

#include "forms/platform/api_members.h"
#include "forms/platform/journal/journal_internal.h"
#include "forms/platform/journal/log_lines.h"

using printjournal::BitName;
using printjournal::formatted;
using printjournal::quoted_line;
using printjournal::Section;
using printjournal::value_line;
using namespace printplatform;

namespace {

constexpr size_t kDriverPath = 1023;
constexpr size_t kDataTypes = 20;

constexpr BitName kEnumFlags[] = {{0x4000, "PRINTER_ENUM_EXPAND"}, {0x8000, "PRINTER_ENUM_CONTAINER"},
                                  {0x10000, "PRINTER_ENUM_ICON1"}, {0x20000, "PRINTER_ENUM_ICON2"},
                                  {0x40000, "PRINTER_ENUM_ICON3"}, {0x80000, "PRINTER_ENUM_ICON4"},
                                  {0x100000, "PRINTER_ENUM_ICON5"}, {0x200000, "PRINTER_ENUM_ICON6"},
                                  {0x400000, "PRINTER_ENUM_ICON7"}, {0x800000, "PRINTER_ENUM_ICON8"}};
constexpr BitName kAttributes[] = {
    {0x1, "PRINTER_ATTRIBUTE_QUEUED"},          {0x2, "PRINTER_ATTRIBUTE_DIRECT"},
    {0x4, "PRINTER_ATTRIBUTE_DEFAULT"},         {0x8, "PRINTER_ATTRIBUTE_SHARED"},
    {0x80, "PRINTER_ATTRIBUTE_ENABLE_DEVQ"},    {0x100, "PRINTER_ATTRIBUTE_KEEPPRINTEDJOBS"},
    {0x200, "PRINTER_ATTRIBUTE_DO_COMPLETE_FIRST"}, {0x400, "PRINTER_ATTRIBUTE_WORK_OFFLINE"},
    {0x800, "PRINTER_ATTRIBUTE_ENABLE_BIDI"},   {0x2000, "PRINTER_ATTRIBUTE_PUBLISHED"}};
constexpr BitName kPortAttributes[] = {{0x1, "PRINTER_ATTRIBUTE_QUEUED"},
                                       {0x2, "PRINTER_ATTRIBUTE_DIRECT"},
                                       {0x4, "PRINTER_ATTRIBUTE_DEFAULT"},
                                       {0x8, "PRINTER_ATTRIBUTE_SHARED"},
                                       {0x400, "PRINTER_ATTRIBUTE_WORK_OFFLINE"}};
constexpr BitName kStatus[] = {
    {0x1, "PRINTER_STATUS_PAUSED"},           {0x2, "PRINTER_STATUS_ERROR"},
    {0x4, "PRINTER_STATUS_PENDING_DELETION"}, {0x8, "PRINTER_STATUS_PAPER_JAM"},
    {0x10, "PRINTER_STATUS_PAPER_OUT"},       {0x20, "PRINTER_STATUS_MANUAL_FEED"},
    {0x40, "PRINTER_STATUS_PAPER_PROBLEM"},   {0x80, "PRINTER_STATUS_OFFLINE"},
    {0x100, "PRINTER_STATUS_IO_ACTIVE"},      {0x200, "PRINTER_STATUS_BUSY"},
    {0x400, "PRINTER_STATUS_PRINTING"},       {0x800, "PRINTER_STATUS_OUTPUT_BIN_FULL"},
    {0x1000, "PRINTER_STATUS_NOT_AVAILABLE"}, {0x2000, "PRINTER_STATUS_WAITING"},
    {0x4000, "PRINTER_STATUS_PROCESSING"},    {0x8000, "PRINTER_STATUS_INITIALIZING"},
    {0x10000, "PRINTER_STATUS_WARMING_UP"},   {0x20000, "PRINTER_STATUS_TONER_LOW"},
    {0x40000, "PRINTER_STATUS_NO_TONER"},     {0x80000, "PRINTER_STATUS_PAGE_PUNT"},
    {0x100000, "PRINTER_STATUS_USER_INTERVENTION"}, {0x200000, "PRINTER_STATUS_OUT_OF_MEMORY"},
    {0x400000, "PRINTER_STATUS_DOOR_OPEN"}};

// A record the spooler fills into a buffer of the size it asks for first;
// nothing when either call fails.
template <typename Query>
std::optional<std::vector<uint8_t>> filled(Query query) {
  uint32_t needed = 0;
  query(nullptr, 0, &needed);
  if (needed == 0) return std::nullopt;
  std::vector<uint8_t> buffer(needed);
  if (query(buffer.data(), needed, &needed) == 0) return std::nullopt;
  return buffer;
}

std::optional<std::vector<uint8_t>> printer_record(void* printer, uint32_t level) {
  return filled([&](uint8_t* buffer, uint32_t size, uint32_t* needed) {
    uint32_t error = 0;
    return ExApi_GetPrinter(printer, level, buffer, size, needed, &error);
  });
}

struct Field {
  const char* label;
  const char* text;
};

// Quoted lines of the fields, each cut to `limit`.
std::string quoted_lines(std::initializer_list<Field> fields, int limit) {
  std::string lines;
  for (const Field& field : fields) lines += quoted_line(field.label, field.text, limit);
  return lines;
}

std::string driver_block(const DriverInfo3& info) {
  return "\n[DRIVER_INFO_3 struct Infomation]\t\n" +
         formatted("cVersion\t%x.%02x\n", (info.version >> 8) & 0xFF, info.version & 0xFF) +
         quoted_lines({{"pName", info.name},
                       {"pEnvironment", info.environment},
                       {"pDriverPath", info.driver_path},
                       {"pDataFile", info.data_file},
                       {"pConfigFile", info.config_file},
                       {"pHelpFile", info.help_file},
                       {"pDependentFiles", info.dependent_files},
                       {"pMonitorName", info.monitor_name},
                       {"pDefaultDataType", info.default_datatype}},
                      512);
}

std::string summary_block(const PrinterInfo1& info) {
  return "\n[LPPRINTER_INFO_1 struct Infomation]\t\n" + value_line("Flags", info.flags, kEnumFlags) +
         quoted_lines({{"pDescription", info.description}, {"pName", info.name}, {"pComment", info.comment}}, 512);
}

// pLocation is cut like its neighbours: a location of any length fits its line.
std::string printer_block(const PrinterInfo2& info) {
  std::string block = "\n[LPPRINTER_INFO_2 struct Infomation]\t\n";
  block += quoted_lines({{"pServerName", info.server_name},
                         {"pPrinterName", info.printer_name},
                         {"pShareName", info.share_name},
                         {"pPortName", info.port_name},
                         {"pDriverName", info.driver_name},
                         {"pComment", info.comment},
                         {"pLocation", info.location}},
                        256);
  block += "pDevMode\t\"Please Look Next DevMode Struct Log\"\n";
  block += quoted_lines({{"pSepFile", info.sep_file},
                         {"pPrintProcessor", info.print_processor},
                         {"pDatatype", info.datatype},
                         {"pParameters", info.parameters}},
                        256);
  block += formatted("pSecurityDescriptor\t0x%X\n",
                     static_cast<uint32_t>(reinterpret_cast<uintptr_t>(info.security_descriptor)));
  block += value_line("Attributes", info.attributes, kAttributes);
  block += formatted("Priority\t%d\nDefaultPriority\t%d\nStartTime\t%d\nUntilTime\t%d\n", info.priority,
                     info.default_priority, info.start_time, info.until_time);
  block += value_line("Status", info.status, kStatus);
  block += formatted("cJobs\t%d\nAveragePPM\t%d\n", info.jobs, info.average_ppm);
  return block;
}

std::string data_types_block(const std::vector<uint8_t>& buffer, uint32_t count) {
  std::string block = "\n[DATATYPES_INFO_1 struct Infomation]\t\n";
  const auto* names = reinterpret_cast<char* const*>(buffer.data());
  for (uint32_t i = 0; i < count && i < kDataTypes; ++i) block += quoted_line("pName", names[i], 256);
  return block;
}

std::string port_block(const PrinterInfo5& info) {
  return "\n[LPPRINTER_INFO_5 struct Infomation]\t\n" + quoted_line("pPrinterName", info.printer_name, 512) +
         quoted_line("pPortName", info.port_name, 512) + value_line("Attributes", info.attributes, kPortAttributes) +
         formatted("DeviceNotSelectedTimeout\t0x%x\nTransmissionRetryTimeout\t0x%x\n", info.device_not_selected_timeout,
                   info.transmission_retry_timeout);
}

// The sections up to the first query that fails (false); the settings of
// the printer record, when it has them, are copied into `mode`.
bool driver_sections(const Section& section, void* printer, std::optional<DevMode>& mode) {
  auto driver = filled([&](uint8_t* buffer, uint32_t size, uint32_t* needed) {
    uint32_t error = 0;
    return ExApi_GetPrinterDriver(printer, "", 3, buffer, size, needed, &error);
  });
  if (!driver) return false;
  const auto& driver_info = *reinterpret_cast<const DriverInfo3*>(driver->data());
  section.emit(driver_block(driver_info), 1);
  const std::string path = driver_info.driver_path == nullptr
                               ? ""
                               : std::string(driver_info.driver_path, strnlen(driver_info.driver_path, kDriverPath));
  printjournal::emit_version_section(section.table(), kLogPrintMethod, path.c_str(), nullptr);

  auto summary = printer_record(printer, 1);
  if (!summary) return false;
  section.emit(summary_block(*reinterpret_cast<const PrinterInfo1*>(summary->data())), 3);

  auto details = printer_record(printer, 2);
  if (!details) return false;
  const auto& info = *reinterpret_cast<const PrinterInfo2*>(details->data());
  section.emit(printer_block(info), 3);
  if (info.dev_mode != nullptr) mode = *info.dev_mode;

  uint32_t count = 0;
  auto types = filled([&](uint8_t* buffer, uint32_t size, uint32_t* needed) {
    uint32_t error = 0;
    return ExApi_EnumPrintProcessorDatatypes(info.server_name, info.print_processor, 1, buffer, size, needed, &count,
                                             &error);
  });
  if (!types) return false;
  section.emit(data_types_block(*types, count), 3);

  auto port = printer_record(printer, 5);
  if (!port) return false;
  section.emit(port_block(*reinterpret_cast<const PrinterInfo5*>(port->data())), 1);
  return true;
}

}  // namespace

PRINTJOURNAL_API void ZqLog_DriverInfomation(LogTbl* table, const ZqLogDeviceRecord* device) {
  if (table == nullptr || device == nullptr) return;
  std::optional<DevMode> mode;
  {
    Section section(table, kLogPrintMethod, 1);
    if (!section.open()) return;
    if (!driver_sections(section, device->printer, mode)) return;
  }
  if (mode) ZqLog_DevmodeStruct(table, device, &*mode, 1);
}
