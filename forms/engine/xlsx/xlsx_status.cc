// The statuses of the XLSX library's results, by the operation that
// called the library: -23 and -22 the book's own statuses "X2" and "X1",
// -4 a file failure "18", -3 no memory "21", anything else "9M". Where an
// operation gives no status of its own to a result, the result counts as
// "other".
#include "forms/engine/result/log_glue.h"
#include "forms/engine/xlsx/xlsx_device.h"

namespace formengine {
namespace {

struct StatusRow {
  uint16_t x2;     // 0: counts as other
  uint16_t x1;
  uint16_t file;   // "18"; 0: counts as other
  uint16_t memory; // "21"
  uint16_t other;  // "9M"
};

constexpr StatusRow kRows[] = {
    {20000, 20000, 20001, 20001, 20001},  // kEndXlsx
    {0, 0, 19985, 19986, 19985},          // kStartXlsx
    {20144, 20144, 0, 3763, 3763},        // kSetCell
    {20145, 20145, 0, 3764, 3764},        // kShtStr
    {20146, 20146, 20144, 3765, 3765},    // kPgset
    {20147, 20147, 0, 3766, 3766},        // kSetPartition
    {20148, 20148, 0, 3767, 3767},        // kOutString
    {20208, 20208, 0, 3833, 3826},        // kOutLin
    {20209, 20209, 0, 3834, 3827},        // kOutRect
};

}  // namespace

uint32_t xlsx_result_code(XlsxOp op, int32_t result) {
  const StatusRow& row = kRows[static_cast<int>(op)];
  if (result == -23 && row.x2 != 0) return result_code("X2", row.x2);
  if (result == -22 && row.x1 != 0) return result_code("X1", row.x1);
  if (result == -4 && row.file != 0) return result_code("18", row.file);
  if (result == -3) return result_code("21", row.memory);
  return result_code("9M", row.other);
}

int32_t xlsx_failure(ZqErrCtx* ctx, XlsxOp op, int32_t result, XlsxEntry entry, const char* source, int32_t line) {
  stream_failure(ctx, xlsx_result_code(op, result), source, line, "zqxlsx", kXlsxEntryNames[entry],
                 static_cast<uint32_t>(result));
  return -1;
}

}  // namespace formengine
