// Sheets and partitions of the XLSX device: a page control hands the
// waiting cell information (the sheet grid) to the book and begins a
// sheet, a page set ends it and counts it, a partition change tells the
// book the partition.
#include <cstring>

#include "forms/engine/log_entries/save_file.h"
#include "forms/engine/xlsx/xlsx_device.h"

namespace formengine {
namespace {

// The grid hand-over: the cell information waiting for the page, a 16-bit
// count and its bytes. The sheet grid the engine made for the page comes
// first, else the cell information of a control record.
bool xlsx_cell_information(const Ditbl* ditbl, const uint8_t** data, uint16_t* length) {
  const XlsxGridState& grid = ditbl->xlsx_grid;
  const uint8_t* record = nullptr;
  uint32_t capacity = 0;
  if (grid.text != nullptr && grid.text_size >= 2) {
    record = grid.text;
    capacity = grid.text_size - 2;
  } else if (ditbl->control.cell_info_present == 1) {
    record = ditbl->control.cell_info;
    capacity = kCellInfoBytes - 2;
  } else {
    return false;
  }
  uint16_t count = 0;
  std::memcpy(&count, record, 2);
  *length = count <= capacity ? count : static_cast<uint16_t>(capacity);
  *data = record + 2;
  return true;
}

int32_t zqxlsx_SetCell(ZqErrCtx* ctx, Ditbl* ditbl, XlsxDevtbl* device) {
  const uint8_t* data = nullptr;
  uint16_t length = 0;
  if (!xlsx_cell_information(ditbl, &data, &length)) return 0;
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
