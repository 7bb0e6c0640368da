// File manager result codes turned into the error number and status digits
// of the API: two tables (OPEN and CLOSE, record operations) for exact
// codes, then rules by the code's class.
#include <cstddef>

#include "files/drivers/cfileapi/cfa_state.h"

namespace cfileapi {
namespace {

// Status 39 that becomes 90 when the file is opened OUTPUT.
constexpr int kStatus39Or90 = -39;
constexpr uint8_t kPlaceUnknownCode = 176;

struct Row {
  uint16_t code;
  int status;
  int32_t error;
};

constexpr Row kOpenCloseTable[] = {
    {0x0037, 37, 114},
    {0x0737, 90, 114},
    {0x0790, 90, 114},
    {0x0038, 38, 113},
    {0x0393, 38, 113},
    {0x0039, kStatus39Or90, 120},
    {0x0094, kStatus39Or90, 120},
    {0x0139, kStatus39Or90, 120},
    {0x0194, kStatus39Or90, 120},
    {0x0939, kStatus39Or90, 120},
    {0x0994, kStatus39Or90, 120},
    {0x2194, kStatus39Or90, 120},
    {0x2994, kStatus39Or90, 120},
    {0x0239, kStatus39Or90, 105},
    {0x0294, kStatus39Or90, 105},
    {0x0439, kStatus39Or90, 105},
    {0x0494, kStatus39Or90, 105},
    {0x0539, kStatus39Or90, 105},
    {0x0594, kStatus39Or90, 105},
    {0x0739, kStatus39Or90, 105},
    {0x0794, kStatus39Or90, 105},
    {0x0839, kStatus39Or90, 105},
    {0x0894, kStatus39Or90, 105},
    {0x2294, kStatus39Or90, 105},
    {0x2494, kStatus39Or90, 105},
    {0x2594, kStatus39Or90, 105},
    {0x2694, kStatus39Or90, 105},
    {0x2794, kStatus39Or90, 105},
    {0x2894, kStatus39Or90, 105},
    {0x0098, kStatus39Or90, 105},
    {0x0198, kStatus39Or90, 105},
    {0x0298, kStatus39Or90, 105},
    {0x0339, kStatus39Or90, 121},
    {0x0394, kStatus39Or90, 121},
    {0x2394, kStatus39Or90, 121},
    {0x0639, 39, 105},
    {0x0694, 39, 105},
    {0x0A39, 39, 105},
    {0x0041, 41, 101},
    {0x0092, 41, 101},
    {0x0141, 41, 101},
    {0x0192, 41, 101},
    {0x0241, 41, 101},
    {0x0292, 41, 101},
    {0x0042, 42, 101},
    {0x0091, 42, 101},
    {0x0590, 90, 999},
    {0x0690, 90, 999},
    {0x0693, 90, 999},
    {0x6394, 90, 999},
    {0x0093, 90, 105},
    {0x0293, 93, 113},
    {0x0793, 90, 104},
    {0x6094, 90, 116},
    {0x6194, 90, 28},
};

constexpr Row kRecordTable[] = {
    {0x0010, 10, 110}, {0x0021, 21, 117}, {0x0022, 22, 100}, {0x0023, 23, 111}, {0x0043, 43, 112}, {0x0290, 43, 112},
    {0x0046, 46, 112}, {0x0096, 46, 112}, {0x0344, 44, 102}, {0x0397, 44, 102}, {0x0444, 44, 102}, {0x0497, 44, 102},
    {0x0744, 44, 121}, {0x0797, 44, 121}, {0x0504, 0, 0},    {0x0597, 0, 0},    {0x0604, 0, 0},    {0x0697, 0, 0},
    {0x0190, 47, 101}, {0x0090, 90, 118}, {0x0490, 90, 118}, {0x0737, 90, 118}, {0x0590, 90, 999}, {0x0790, 90, 114},
    {0x0197, 90, 105}, {0x0297, 90, 105}, {0x0099, 99, 107},
};

template <size_t N>
const Row* find_row(const Row (&table)[N], uint16_t code) {
  for (const Row& row : table) {
    if (row.code == code) return &row;
  }
  return nullptr;
}

int output_or(const CfaFileBlock* block, int status) { return block->open_mode == kOutput ? 90 : status; }

// A file the file manager did not find.
void file_not_found(CfaFileBlock* block) {
  if (block->open_mode == kOutput) return set_status(COBFA_ERR_FILE, 91);
  if (block->optional != 2) return set_status(COBFA_ERR_FILE, 35);
  if (block->open_mode != kInput) return set_status(COBFA_ERR_FILE, 91);
  // An absent optional INPUT file opens as a file at its end.
  set_status(0, 5);
  block->file_id = -1;
  ++session().open_files;
}

}  // namespace

int32_t cfa_map_result(CfaFileBlock* block, int kind, FmResultCode code) {
  auto exact = static_cast<uint16_t>(code);
  const Row* row = kind == kMapRecord ? find_row(kRecordTable, exact) : find_row(kOpenCloseTable, exact);
  if (row != nullptr) {
    set_status(row->error, row->status == kStatus39Or90 ? output_or(block, 39) : row->status);
    return 0;
  }
  if (exact == 0x0035 || exact == 0x2094) {
    file_not_found(block);
    return 0;
  }
  uint8_t detail = static_cast<uint8_t>(code >> 8);
  switch (code & 0xFF) {
    case 0x24:
      set_status(COBFA_ERR_BOUNDARY, is_sequential_organization(block) ? 34 : 24);
      if (kind == kMapRecord) block->state |= kStateBoundaryReported;
      return 0;
    case 0x30:
      if (detail == 1 && ((code >> 16) & 0xFF) == 1)
        set_status(COBFA_ERR_NO_MEMORY, 90);
      else
        set_status(kind == kMapOpen ? COBFA_ERR_FILE : COBFA_ERR_INTERNAL, 30);
      return 0;
    case 0x39:
    case 0x94:
      switch (detail >> 4) {
        case 0x3:
          set_status(COBFA_ERR_KEY, 39);
          return 0;
        case 0x4:
        case 0x5:
        case 0x7:
          set_status(COBFA_ERR_KEY, output_or(block, 39));
          return 0;
        default:
          break;
      }
      break;
    case 0x98:
      set_status(COBFA_ERR_BAD_FILE, kind == kMapRecord ? 90 : output_or(block, 39));
      return 0;
    default:
      break;
  }
  return fail_at(kPlaceUnknownCode, code);
}

}  // namespace cfileapi
