/*
 * Passes what is known of a printer device to the log writers when the session's log asks for it.
 * Both entry points first get the log from device_log, which gives null when nothing is to be
 * logged, and then build a fresh record with device_record for the writers. The bin and paper
 * lists in that record point into the device's capability map, so the record must not outlive the
 * call.
 */
#include "forms/engine/log_entries/device_entries.h"

#include <algorithm>

#include "forms/engine/printer/device/printer_device.h"
#include "forms/engine/result/log_glue.h"
#include "forms/engine/session/session_block.h"

namespace {

using formengine::WinDevtbl;

constexpr uint32_t kPrintInformationLog = 0x02;

// Either flag is enough to turn the entries on. The check comes before the record is built, so a
// session that logs neither does no further work.
LogTbl* device_log(const WinDevtbl* dev) {
  if (dev == nullptr || dev->session == nullptr) return nullptr;
  LogTbl* log = dev->session->log;
  if (log == nullptr || (log->flags & (kPrintInformationLog | formengine::kLogObservation)) == 0) return nullptr;
  return log;
}

// The log's view of the device: names, handles, the driver's bins and
// papers and the engine's paper and bin map.
ZqLogDeviceRecord device_record(const WinDevtbl* dev) {
  ZqLogDeviceRecord record{};
  record.printer = dev->printer;
  record.printer_name = dev->printer_name;
  record.driver_name = dev->driver_name;
  record.port_name = dev->port_name;
  record.dc = dev->printer_dc;
  const formengine::CapabilityMap& caps = dev->caps;
  // Names and codes are separate lists, and the smaller count keeps each index valid in both: 5
  // names and 4 codes give 4 bins.
  record.bin_count = std::min(caps.bin_name_count, caps.bin_code_count);
  record.bin_name_size = printerinfo::kCapsSlot;
  // The address of the first name is passed along with the slot size, which lets a reader step
  // from name to name.
  record.bin_names = caps.bin_names != nullptr ? caps.bin_names[0] : nullptr;
  record.bin_ids = reinterpret_cast<const int16_t*>(caps.bin_codes);
  record.paper_count = std::min(caps.paper_name_count, caps.paper_code_count);
  record.paper_name_size = printerinfo::kCapsSlot;
  record.paper_names = caps.paper_names != nullptr ? caps.paper_names[0] : nullptr;
  record.paper_ids = reinterpret_cast<const int16_t*>(caps.paper_codes);
  record.paper_sizes = caps.paper_sizes;
  // A missing list sets the count to 0, so a reader that goes by the count does not touch a null
  // pointer. Papers need their size list as well.
  if (record.bin_names == nullptr || record.bin_ids == nullptr) record.bin_count = 0;
  if (record.paper_names == nullptr || record.paper_ids == nullptr || record.paper_sizes == nullptr)
    record.paper_count = 0;
  // Without a map, map_values keeps the zeros from the record's initialisation.
  if (dev->paper_bin_map != nullptr)
    std::copy_n(dev->paper_bin_map, formengine::kEngineKinds, record.map_values);
  return record;
}

}  // namespace

extern "C" void ZqLogEnt_DevInfo(WinDevtbl* dev) {
  LogTbl* log = device_log(dev);
  if (log == nullptr) return;
  // One record serves the four writers, so their entries describe the same state of the device.
  const ZqLogDeviceRecord record = device_record(dev);
  ZqLog_MapInfomation(log, &record);
  ZqLog_Capability(log, &record);
  ZqLog_DeviceCaps(log, &record);
  ZqLog_DriverInfomation(log, &record);
}

// Returns 0 whether or not something was logged, so the result does not tell the two apart.
extern "C" int32_t ZqLogEnt_Devmode(WinDevtbl* dev, const printplatform::DevMode* mode, int32_t level) {
  LogTbl* log = device_log(dev);
  if (log == nullptr || mode == nullptr) return 0;
  const ZqLogDeviceRecord record = device_record(dev);
  ZqLog_DevmodeStruct(log, &record, mode, level);
  return 0;
}
