#include "debugger/engine/program_model/item_descriptors/type_categories.h"

#include "debugger/engine/services/internal_error.h"

namespace debugengine {
namespace {

constexpr uint16_t kUnknownType = 18500;
constexpr uint16_t kBinaryLength = 18501;

constexpr uint8_t kBigEndian[8] = {'*', '+', 'B', ',', 'H', 'N', 'T', '-'};
constexpr uint8_t kNative[8] = {'5', '6', 'D', '7', 'J', 'P', 'V', '8'};

constexpr uint8_t kBitItem = 0x10;
constexpr uint8_t kSecondPointerForm = 0x08;
constexpr uint8_t kEditedText = 0x10;

struct entry {
  uint16_t code;
  type_category category;
};
constexpr entry kTable[] = {
    {3, {17, true, 0, kEditedText}},   {4, {17, true, 0, kEditedText}},  {5, {17, true, 0, kEditedText}},
    {6, {17, true, 0, kEditedText}},   {8, {32, false, 0, 0}},           {12, {31, true, 0, 0}},
    {16, {9, false, 0, 0}},            {17, {10, false, 0, 0}},          {28, {33, true, 0, 0}},
    {44, {36, true, 0, 0}},            {64, {62, false, 0, 0}},          {129, {37, true, 0, 0}},
    {130, {17, true, 0, 0}},           {132, {18, true, 0, 0}},          {135, {22, false, 0, 0}},
    {136, {16, false, kBitItem, 0}},   {138, {34, true, 0, 0}},          {140, {22, false, 0, kSecondPointerForm}},
    {141, {'X', false, 0, 0}},         {146, {38, true, 0, 0}},          {148, {40, true, 0, 0}},
    {192, {35, true, 0, 0}},           {224, {35, true, 0, 0}},          {260, {'Z', false, 0, 0}},
};

}  // namespace

type_category cnv_type_category(uint16_t code, uint32_t storage_length) {
  if (code == 1 || code == 2) {
    if (storage_length < 1 || storage_length > 8) svc_abort(kBinaryLength);
    return {(code == 1 ? kBigEndian : kNative)[storage_length - 1], false, 0, 0};
  }
  for (const entry& e : kTable)
    if (e.code == code) return e.category;
  svc_abort(kUnknownType);
}

}  // namespace debugengine
