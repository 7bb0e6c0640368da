// The writers of the fields that are not laid out character by character:
// postal codes, identification data, protection amounts and bar codes.
// Each prepares its field's data and appends one command for the device.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "forms/engine/pages/page_control.h"  // append_value
#include "forms/engine/records/record_state.h"
#include "forms/engine/session/session_block.h"

namespace formengine {

// Statuses of the writers.
inline constexpr uint32_t kNoPostalCapability = result_code("09", 0x00B0);
inline constexpr uint32_t kPostalLayout = result_code("09", 0x00B1);
inline constexpr uint32_t kIdConversion = result_code("21", 0x02B5);
inline constexpr uint32_t kBarConversion = result_code("21", 0x02B7);
inline constexpr uint32_t kProtectionLength = result_code("36", 0x2080);
inline constexpr uint32_t kProtectionDigits = result_code("37", 0x2080);
inline constexpr uint32_t kQrWithout2D = result_code("47", 0x00B1);
inline constexpr uint32_t kPrefixMissing = result_code("47", 0x02B6);
inline constexpr uint32_t kPrefixWrong = result_code("47", 0x02B7);
inline constexpr uint32_t kFncNotSet = result_code("9K", 0x02B1);

// Bits of `write_flags` the writers set.
inline constexpr uint16_t kWriteIdentification = 0x8020;

// The current field's bytes of the data record (what the record length
// covers).
std::string_view field_record_bytes(const Zelct* s, const form_model::PMedItemHead& head);
// Appends a command of `code` with its head and data, framed ESC ... DEL.
int32_t append_headed(ZqErrCtx* ctx, Zelct* s, uint8_t code, const uint8_t* head, uint32_t head_length,
                      const uint8_t* data, uint32_t length);
// A job warning: kept only when no warning is kept yet.
void keep_job_warning(ZqErrCtx* ctx, uint32_t code, const char* routine);
// The layout kind of the current form (its print code byte 103).
uint8_t form_layout_kind(const Zelct* s);
// The check value of a protection amount's digits (0 to 99).
int32_t protection_check(const uint8_t* digits, size_t count);
// Postal code, identification and protection fields of a write by their
// field kind: the postal code writer the device takes (the device's own
// drawing for the Windows printer, the form's boxes elsewhere) once the
// output description shows a postal capability.
int32_t write_special_field(ZqErrCtx* ctx, Zelct* s, int32_t kind);
// The output description's capability word of postal codes (0x100 five
// digits, 0x200 seven).
uint16_t postal_capabilities(const Zelct* s);
// The request's common check and the current field: null when the check
// fails (*result -1) or there is no field (*result 0).
const form_model::PMedItem* request_field(ZqErrCtx* ctx, Zelct* s, const char* routine, int32_t* result);
// A failure of a writer: the status, its call trace, -1.
int32_t writer_failed(ZqErrCtx* ctx, uint32_t code, const char* routine, const char* step, uint32_t value = 0);

}  // namespace formengine

extern "C" {
// Writes the current field's identification data: 0, or -1.
int32_t zqcwr250_idwrt(ZqErrCtx* ctx, formengine::Zelct* s);
// Writes the postal code as a command of a device that draws postal codes itself.
int32_t zqcwr251_zip(ZqErrCtx* ctx, formengine::Zelct* s);
// Writes the bar code of a bar code field (kind 10): 0, or -1.
int32_t zqcwr252_bcwrt(ZqErrCtx* ctx, formengine::Zelct* s);
// Writes the protection amount with its check digits: 0, or -1.
int32_t zqcwr253_prtct(ZqErrCtx* ctx, formengine::Zelct* s);
// Writes an area bar code field (kind 14): a linear, 2D or postal symbol.
int32_t zqcwr254_arbcd(ZqErrCtx* ctx, formengine::Zelct* s);
// Writes the postal code as characters in the boxes printed on the form.
int32_t zqcwr255_zip(ZqErrCtx* ctx, formengine::Zelct* s);
}
