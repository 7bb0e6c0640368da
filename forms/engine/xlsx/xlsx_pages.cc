// Sheets and partitions of the XLSX device: a page control hands the
// waiting cell information to the book and begins a sheet, a page set
// ends it and counts it, a partition change tells the book the partition.
#include <cstring>

#include "forms/engine/log_entries/save_file.h"
#include "forms/engine/xlsx/xlsx_device.h"

namespace formengine {
namespace {

int32_t zqxlsx_SetCell(ZqErrCtx* ctx, Ditbl* ditbl, XlsxDevtbl* device) {
  if (ditbl->control.cell_info_present != 1) return 0;
  uint16_t length = 0;
  std::memcpy(&length, ditbl->control.cell_info, 2);
  if (length > kCellInfoBytes - 2) length = kCellInfoBytes - 2;
  const uint8_t* data = ditbl->control.cell_info + 2;
  ZqLogEnt_SaveFile(ctx, 0, data, length, "cell", "");
  const int32_t result = xlsx_entry<XlsxCellCall>(device, kXlsxCell)(device->context, data, length);
  if (result != 0) return xlsx_failure(ctx, XlsxOp::kSetCell, result, kXlsxCell, __FILE__, __LINE__);
  return 0;
}

int32_t zqxlsx_ShtStr(ZqErrCtx* ctx, XlsxDevtbl* device) {
  uint8_t sheet[kXlsxSheetStartSize] = {};
  const int32_t resolution = 1440;
  std::memcpy(sheet + 4, &resolution, 4);
  const int32_t result = xlsx_entry<XlsxBsht>(device, kXlsxBsht)(device->context, sheet);
  if (result != 0) return xlsx_failure(ctx, XlsxOp::kShtStr, result, kXlsxBsht, __FILE__, __LINE__);
  device->sheet_open = 1;
  return 0;
}

}  // namespace
}  // namespace formengine

using namespace formengine;

extern "C" int32_t zqxlsx_pgctl(ZqErrCtx* ctx, Ditbl* ditbl, XlsxDevtbl* device) {
  if (zqxlsx_SetCell(ctx, ditbl, device) != 0) return -1;
  return zqxlsx_ShtStr(ctx, device);
}

extern "C" int32_t zqxlsx_pgset(ZqErrCtx* ctx, Ditbl*, XlsxDevtbl* device) {
  if (device->sheet_open != 1) return 0;
  device->sheet_open = 0;
  const int32_t result = xlsx_entry<XlsxEsht>(device, kXlsxEsht)(device->context);
  // A sheet the book ends with its own status -23 still counts.
  if (result == 0 || result == -23) ++device->completed_sheets;
  if (result != 0) return xlsx_failure(ctx, XlsxOp::kPgset, result, kXlsxEsht, __FILE__, __LINE__);
  return 0;
}

extern "C" int32_t zqxlsx_SetPartition(ZqErrCtx* ctx, Ditbl*, XlsxDevtbl* device, const XlsxPartitionInfo& info) {
  device->partition = info;
  uint8_t partition[kXlsxPartitionSize] = {};
  const double position = static_cast<double>(info.position / 5);
  const double start = info.start == -1 ? -1.0 : static_cast<double>(info.start / 5);
  std::memcpy(partition, &position, 8);
  std::memcpy(partition + 8, &start, 8);
  const int32_t result = xlsx_entry<XlsxPart>(device, kXlsxPart)(device->context, partition);
  if (result != 0) return xlsx_failure(ctx, XlsxOp::kSetPartition, result, kXlsxPart, __FILE__, __LINE__);
  return 0;
}
