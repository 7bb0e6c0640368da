// The area bar code of the PDF device: the symbol kind checked against
// what the library draws, the data copied into the device's bar code
// buffer, the attributes and modes set, the box computed and the symbol
// drawn.
#include "forms/engine/byte_order.h"
#include "forms/engine/pdf/pdf_barcode.h"

#include <cstring>

#include "forms/engine/records/barcode_data.h"
#include "forms/engine/result/log_glue.h"
#include "forms/engine/session/session_block.h"

namespace formengine {
namespace {

// Turns one bar code command into a library drawing call. zqpdf070_wrrbcd fills a PdfBarSymbol in
// stages: the type bit, then the data and its length, then the attributes, which the mode calls
// and the box computation read, so the stages can't be reordered. The data sits in one buffer held
// by the device, allocated when first needed and reused until zqpdf_FreeBarcode. A failing step
// sets the status itself and returns -1, which ends the command before the symbol is drawn.
constexpr uint8_t kNewerLibrary = 0x80;    // option byte after capability word 1
// The types of kinds 213 to 215; their length stays 0 without being an error.
constexpr uint32_t kNoDataTypes = 0x200000 | 0x400000 | 0x800000;
constexpr uint32_t kCustomerLength = 20;   // kind 209: capital letters count 2
constexpr uint32_t kPaymentLength = 44;    // kind 10
constexpr uint32_t kAddOnLimit = 5;

struct KindBit {
  uint8_t kind;
  uint32_t type;
};
// Each type is a single bit, because zqpdf071_BcdChk tests it against the mask of types the
// library reports.
constexpr KindBit kKinds[] = {
    {1, 0x00000010},   {2, 0x00000002},   {3, 0x00000001},   {4, 0x00000020},   {5, 0x00000200},
    {6, 0x00000100},   {7, 0x00001000},   {8, 0x00002000},   {9, 0x02000000},   {10, 0x10000000},
    {11, 0x00008000},  {194, 0x00010000}, {195, 0x00040000}, {197, 0x00000008}, {198, 0x00000080},
    {209, 0x01000000}, {210, 0x00100000}, {211, 0x08000000}, {212, 0x04000000}, {213, 0x00200000},
    {214, 0x00400000}, {215, 0x00800000}, {216, 0x00000400}, {217, 0x00000800}, {218, 0x00020000},
    {219, 0x00000040}, {220, 0x40000000}};

// In these kinds a zero byte counts as data; the other kinds end at their first zero.
bool keeps_given_length(uint8_t kind) { return kind == 9 || kind == 198 || (kind >= 216 && kind <= 220); }
bool add_on_kind(uint8_t kind) { return kind == 7 || kind == 8 || kind == 194 || kind == 195 || kind == 197; }

int32_t bad_data(ZqErrCtx* ctx, uint32_t value = 0) {
  return pdf_bar_status(ctx, result_code("47", 0x0EF1), "zqpdf072_BcdData", "zqpdf072_BcdData", value);
}

// Kind 209: letters a-z are refused; capital letters count two, other
// characters one; the data ends before the character past 20.
int32_t customer_length(ZqErrCtx* ctx, const uint8_t* data, uint32_t length, uint32_t* kept) {
  uint32_t count = 0;
  *kept = length;
  // The loop runs on past the limit, so a small letter behind the cut is still refused. With
  // eleven capital letters the count reaches 22 at index 10, and 10 characters are kept.
  for (uint32_t i = 0; i < length; ++i) {
    if (data[i] >= 'a' && data[i] <= 'z') return bad_data(ctx, data[i]);
    count += data[i] >= 'A' && data[i] <= 'Z' ? 2 : 1;
    // Comparing with length lets only the first overrun set the cut, since i is below length.
    if (count > kCustomerLength && *kept == length) *kept = i;
  }
  return 0;
}

}  // namespace

bool pdf_newer_library(const Ditbl* ditbl) {
  // zqpdf_version_caps sets this bit from version 9010 on, so it has to run before the answer
  // means anything.
  return (ditbl->prinf->stream_output.caps1_option & kNewerLibrary) != 0;
}

uint32_t pdf_bar_type(uint8_t kind, bool qr_as_pdf417) {
  // This is also the type of kind 219, but the newer-library test in zqpdf071_BcdChk goes by kind
  // and so doesn't stop a kind 216 drawn this way.
  if (kind == 216 && qr_as_pdf417) return 0x00000040;
  for (const KindBit& k : kKinds)
    if (k.kind == kind) return k.type;
  return 0;
}

int32_t pdf_bar_status(ZqErrCtx* ctx, uint32_t code, const char* routine, const char* callee, uint32_t value) {
  // The file and line recorded are those of this call whoever the caller is, so routine and callee
  // have to tell where the failure arose.
  stream_failure(ctx, code, __FILE__, __LINE__, routine, callee, value);
  return -1;
}

int32_t pdf_bar_failure(ZqErrCtx* ctx, const PdfBarDetails& d, int32_t result, const char* routine) {
  uint32_t code = result_code("9M", d.other);
  // The mode calls pass 0 for data, so their -2 ends as "9M"; the size query and the drawing pass
  // 0x0EF1, so theirs ends as "47".
  if (result == -4) code = result_code("18", d.io);
  else if (result == -3) code = result_code("21", d.memory);
  else if (result == -2 && d.data != 0) code = result_code("47", d.data);
  return pdf_bar_status(ctx, code, routine, kPdfEntryNames[d.entry], static_cast<uint32_t>(result));
}

int32_t zqpdf071_BcdChk(ZqErrCtx* ctx, Ditbl* ditbl, PdfDevtbl* device, PdfBarSymbol* symbol) {
  static const char* const kRoutine = "zqpdf071_BcdChk";
  auto supported = reinterpret_cast<Meta2PdfBcdeGetFunc>(device->entries[kPdfBcdeGetFunc]);
  if (supported == nullptr)
    return pdf_bar_status(ctx, result_code("9M", 0x3EF1), kRoutine, kPdfEntryNames[kPdfBcdeGetFunc]);
  if ((symbol->kind == 219 || symbol->kind == 220) && !pdf_newer_library(ditbl))
    return pdf_bar_status(ctx, result_code("47", 0x0EF3), kRoutine, kRoutine, symbol->kind);
  symbol->type = pdf_bar_type(symbol->kind, (ditbl->env.pdf_qr_as_pdf417 & 0x01) != 0);
  const uint32_t types = pdf_locked(device, [&] { return supported(); });
  // Covers both a kind missing from the table and one whose bit the loaded library doesn't report.
  if (symbol->type == 0 || (types & symbol->type) == 0)
    return pdf_bar_status(ctx, result_code("47", 0x0EF0), kRoutine, kPdfEntryNames[kPdfBcdeGetFunc], symbol->kind);
  return 0;
}

int32_t zqpdf072_BcdData(ZqErrCtx* ctx, PdfDevtbl* device, const uint8_t* data, uint32_t left, PdfBarSymbol* symbol) {
  const uint8_t* head = symbol->head;
  symbol->data = device->barcode_buffer;
  symbol->length = 0;
  if ((symbol->type & kNoDataTypes) != 0) return 0;
  uint32_t length = read_le16(head + 10);
  // The length comes from the command itself, so it is held against the bytes that really follow
  // the head before memcpy reads them.
  if (length > left) return bad_data(ctx, length);
  const uint8_t kind = symbol->kind;
  if (kind == 10 && length != kPaymentLength) return bad_data(ctx, length);
  // Room for the data, an add-on and a terminating zero.
  if (length + kAddOnLimit + 1 > kBarBufferSize) return bad_data(ctx, length);
  uint8_t* buffer = device->barcode_buffer;
  std::memcpy(buffer, data, length);
  // A payment code ending in a blank or zero gets its check digit.
  if (kind == 10 && (buffer[43] == ' ' || buffer[43] == 0))
    buffer[43] = static_cast<uint8_t>(Zqcwr_CheckDigit10(reinterpret_cast<const char*>(buffer), 43));
  if (!keeps_given_length(kind)) {
    const void* zero = std::memchr(buffer, 0, length);
    if (zero != nullptr) length = static_cast<uint32_t>(static_cast<const uint8_t*>(zero) - buffer);
  }
  if (kind == 209 && customer_length(ctx, buffer, length, &length) != 0) return -1;
  // Reached with 0 by an empty field as well as by data whose first byte is a zero that ends it.
  if (length == 0) return bad_data(ctx);
  if (add_on_kind(kind) && (head[1] & 0x80) != 0) {
    // The cap also keeps the copy inside head bytes 3 to 7, just before the count at byte 8. A
    // count of 0 leaves the symbol without an add-on.
    symbol->add_on_length = read_le16(head + 8) < kAddOnLimit ? read_le16(head + 8) : kAddOnLimit;
    std::memcpy(buffer + length, head + 3, symbol->add_on_length);
    // The length covers both parts: 13 data bytes with a 2-byte add-on give length 15 and
    // add_on_length 2, from which the library can tell the last two apart.
    length += symbol->add_on_length;
  }
  buffer[length] = 0;
  symbol->length = length;
  return 0;
}

void zqpdf_FreeBarcode(PdfDevtbl* device) {
  // Does nothing without a handle, so it can be called repeatedly; clearing both fields makes the
  // next command allocate again.
  if (device->barcode_handle != nullptr) {
    ExZqMemUnlock(device->barcode_handle);
    ExZqMemFree(device->barcode_handle);
  }
  device->barcode_handle = nullptr;
  device->barcode_buffer = nullptr;
}

}  // namespace formengine

using namespace formengine;

extern "C" int32_t zqpdf070_wrrbcd(ZqErrCtx* ctx, Ditbl* ditbl, PdfDevtbl* device, const uint8_t* command,
                                   uint32_t length) {
  static const char* const kRoutine = "zqpdf070_wrrbcd";
  // The later steps read the head at fixed offsets without checking, so it must be there in full.
  if (command == nullptr || length < kBarHeadSize)
    return pdf_bar_status(ctx, result_code("47", 0x0EF1), kRoutine, kRoutine, length);
  PdfBarSymbol symbol{};
  symbol.kind = command[0];
  symbol.head = command;
  if (zqpdf071_BcdChk(ctx, ditbl, device, &symbol) != 0) return -1;
  if (device->barcode_buffer == nullptr) {
    uint32_t error = 0;
    device->barcode_handle = ExZqMemAlloc(kBarBufferSize, &error);
    if (device->barcode_handle != nullptr)
      device->barcode_buffer = static_cast<uint8_t*>(ExZqMemLock(device->barcode_handle, &error));
    if (device->barcode_buffer == nullptr) {
      zqpdf_FreeBarcode(device);
      return pdf_bar_status(ctx, result_code("21", 0x0EF4), kRoutine, "ExZqMemAlloc or ExZqMemLock", error);
    }
  }
  // The order matters: the attributes set the flags that zqpdf075_BcdChkNonPrt reads, and the
  // modes are sent before the size query, so that query and drawing run under the same ones.
  if (zqpdf072_BcdData(ctx, device, command + kBarHeadSize, length - kBarHeadSize, &symbol) != 0 ||
      zqpdf073_BcdAttr(ctx, ditbl, device, &symbol) != 0 || zqpdf075_BcdChkNonPrt(ctx, ditbl, device, symbol) != 0 ||
      zqpdf_BcdQrParts(ctx, ditbl, device, symbol) != 0 || zqpdf076_BcdModeChg(ctx, ditbl, device, symbol) != 0)
    return -1;
  PdfBarBox box{};
  if (zqpdf074_BcdArea(ctx, ditbl, device, symbol, &box) != 0) return -1;
  const bool add_on = symbol.add_on_length > 0;
  // The choice must match the one in zqpdf074_BcdArea, so that the symbol is drawn by the
  // counterpart of the entry that sized it.
  void* entry = device->entries[add_on ? kPdfMbcd : kPdfBcde];
  if (entry == nullptr) return pdf_bar_status(ctx, result_code("9M", 0x3EF1), kRoutine, kPdfEntryNames[add_on ? kPdfMbcd : kPdfBcde]);
  int32_t result = 0;
  const auto data_length = static_cast<int32_t>(symbol.length);
  if (add_on) {
    // The main symbol and the add-on share one set of attributes.
    const Meta2PdfBarAttrEx ex{1, 0, symbol.attr, symbol.attr, static_cast<int32_t>(symbol.add_on_length), 0};
    auto draw = reinterpret_cast<Meta2PdfMbcd>(entry);
    result = pdf_locked(device, [&] { return draw(device->context, &box.p1, &box.p2, symbol.type, symbol.data, data_length, &ex); });
  } else {
    auto draw = reinterpret_cast<Meta2PdfBcde>(entry);
    result = pdf_locked(device, [&] { return draw(device->context, &box.p1, &box.p2, symbol.type, symbol.data, data_length, &symbol.attr); });
  }
  if (result == 0) return 0;
  const PdfBarDetails details{add_on ? kPdfMbcd : kPdfBcde, 0x0EF0, 0x0EF4, 0x0EF1, 0x3EF0};
  return pdf_bar_failure(ctx, details, result, kRoutine);
}
