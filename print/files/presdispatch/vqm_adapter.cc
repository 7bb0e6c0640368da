// The VQM adapter (destination type "VQM", processes with several threads
// only): the dispatcher calls the bridge's single routine with a function
// code and a parameter block, and the bridge's answer alone decides the
// error code and detail code.

#include <algorithm>
#include <cstring>

#include "print/files/presdispatch/adapters.h"
#include "print/files/presdispatch/library_binding.h"

namespace presdispatch {
namespace {

struct VqmResult {
  int32_t answer;
  uint8_t error_code;
  char detail[5];
};

constexpr VqmResult kVqmResults[] = {
    {0, 0, "0000"},     {-5, 205, "9810"},  {-19, 208, "9A00"}, {-1, 204, "9A01"},  {-7, 14, "9A02"},
    {-8, 14, "9A03"},   {-12, 17, "9A04"},  {-11, 30, "9A05"},  {-4, 201, "9A10"},  {-6, 201, "9A11"},
    {-9, 203, "9A12"},  {-13, 203, "9A13"}, {-10, 203, "9A14"}, {-15, 202, "9A20"}, {-16, 202, "9A21"},
    {-14, 202, "9A22"}, {-18, 206, "9A23"}, {-17, 207, "9A24"},
};
constexpr VqmResult kVqmOther = {0, 255, "9999"};
constexpr uint8_t kVqmUnknown = 255;

const VqmResult& vqm_result(int32_t answer) {
  for (const VqmResult& row : kVqmResults) {
    if (row.answer == answer) return row;
  }
  return kVqmOther;
}

size_t without_trailing_spaces(const char* text, size_t length) {
  while (length > 0 && text[length - 1] == ' ') --length;
  return length;
}

// The form name a READ or WRITE passes: the short name of area 3 when the
// program's names are short, else its long name, cut to the buffer.
void put_form_name(const PSCA* psca, char (&form)[VQM_FORM_NAME_SIZE]) {
  const PSCA_AREA3& area3 = *psca->area3;
  uint32_t maximum = psca->extension->format_name_length;
  if (maximum < 9) {
    size_t length = without_trailing_spaces(area3.format_name, std::min<size_t>(maximum, 8));
    std::memcpy(form, area3.format_name, length);
  } else if (area3.long_format_name != nullptr && area3.long_format_name_length > 0) {
    size_t length = std::min<size_t>(area3.long_format_name_length, VQM_FORM_NAME_SIZE - 1);
    std::memcpy(form, area3.long_format_name, length);
  }
}

void put_unit_name(const PSCA* psca, char (&unit)[VQM_UNIT_NAME_SIZE]) {
  size_t length = without_trailing_spaces(psca->area3->item_2, 8);
  if (length == 0) std::memcpy(unit, "PAGE", 4);
  else std::memcpy(unit, psca->area3->item_2, length);
}

// What a successful READ gives back: the form name, the unit name, the
// item at status-area offset 5.
void take_read_items(PSCA* psca, const VQM_PARAMETER_BLOCK& block) {
  PSCA_AREA3& area3 = *psca->area3;
  size_t form_length = strnlen(block.form_name, VQM_FORM_NAME_SIZE - 1);
  uint32_t maximum = psca->extension->format_name_length;
  if (form_length > 0 && maximum < 9) {
    std::memset(area3.format_name, ' ', 8);
    std::memcpy(area3.format_name, block.form_name, std::min<size_t>(form_length, 8));
  } else if (form_length > 0 && area3.long_format_name != nullptr) {
    size_t length = std::min<size_t>(form_length, maximum);
    std::memcpy(area3.long_format_name, block.form_name, length);
    area3.long_format_name[length] = '\0';
    area3.long_format_name_length = static_cast<uint32_t>(length);
  }
  size_t unit_length = strnlen(block.unit_name, 8);
  std::memset(area3.item_2, ' ', 8);
  std::memcpy(area3.item_2, block.unit_name, unit_length);
  psca->status_area->item_5 = block.item_5;
}

int32_t call_bridge(PSCA* psca, Operation operation) {
  static constexpr int32_t kCodes[] = {VQM_OPEN, VQM_READ, VQM_WRITE, VQM_CLOSE};
  auto bridge = reinterpret_cast<VqmBridge>(forms_entry_table(psca)[static_cast<int>(operation)]);
  if (bridge == nullptr) return fail(psca, kErrorNoDestination);
  char form[VQM_FORM_NAME_SIZE] = {};
  char unit[VQM_UNIT_NAME_SIZE] = {};
  VQM_PARAMETER_BLOCK block{};
  std::memcpy(block.status, "0000", 4);
  block.open_mode_flags = psca->open_mode_flags;
  bool transfer = operation == Operation::kRead || operation == Operation::kWrite;
  if (transfer) {
    put_form_name(psca, form);
    put_unit_name(psca, unit);
    block.form_name = form;
    block.form_name_maximum = psca->extension->format_name_length;
    block.unit_name = unit;
    block.record = psca->record;
    block.length = operation == Operation::kRead ? psca->maximum_record_length : psca->record_length;
    if (operation == Operation::kWrite) block.item_5 = psca->status_area->item_5;
  }
  int32_t answer = bridge(psca->extension->rcb, kCodes[static_cast<int>(operation)], &block);
  psca->extension->system_error = block.system_error;
  const VqmResult& result = vqm_result(answer);
  std::memcpy(psca->status_area->detail_code, result.detail, 4);
  if (result.error_code == kVqmUnknown) {
    std::memcpy(psca->status_area->status, "FF", 2);
    return -1;
  }
  if (result.error_code != 0) return fail(psca, result.error_code);
  if (operation == Operation::kRead) {
    if (int32_t refused = take_read_length(psca, block.length); refused != 0) return refused;
    take_read_items(psca, block);
  }
  return 0;
}

}  // namespace

int32_t vqm_adapter(PSCA** cell) {
  PSCA* psca = *cell;
  if (!several_threads(psca)) return fail(psca, kErrorRefused);
  Operation operation = operation_of(psca);
  if (operation == Operation::kOther || forms_entry_table(psca) == nullptr) return fail(psca, kErrorUnusableArea);
  if (operation == Operation::kOpen) {
    if (int32_t refused = bind_library(psca, kBindVqm); refused != 0) return refused;
    std::memcpy(forms_entry_table(psca), bound_routines(psca, kBindVqm), 4 * sizeof(void*));
  }
  int32_t answer = call_bridge(psca, operation);
  if (operation == Operation::kClose) clear_forms_slots(psca);
  return answer;
}

}  // namespace presdispatch
