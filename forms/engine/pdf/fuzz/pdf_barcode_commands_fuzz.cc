// Area bar code commands of any head and data (symbol kinds in and outside
// the table, lengths at and past the data and the buffer, ratios, modes
// and add-ons of any value) drawn by the PDF device on library entries
// that check what they get and answer as the input says, missing entries
// among them. A call must get data inside the device's bar code buffer,
// one type bit and finite corners; the device must answer 0 or -1.
#include <fuzzer/FuzzedDataProvider.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "forms/engine/pdf/fuzz/fuzz_tables.h"
#include "forms/engine/pdf/pdf_barcode.h"

namespace {

using namespace formengine;

// One input drives both sides of the test: the harness reads settings and commands from it, and
// the library entries draw their answers from the same provider while a command runs. The entries
// have fixed signatures with no room for a harness pointer, so they reach the provider and the
// device through these two globals, which the harness sets before its first call into the device.
FuzzedDataProvider* input = nullptr;
PdfDevtbl* current = nullptr;

// Half of the table is success, so many commands get past the query to the drawing. Once the input
// is used up each answer is 0.
int32_t answer() {
  if (input->remaining_bytes() == 0) return 0;
  static constexpr int32_t kAnswers[8] = {0, 0, 0, 0, -2, -3, -4, 1};
  return kAnswers[input->ConsumeIntegral<uint8_t>() % 8];
}

void check(const Meta2PdfPosition* first, const Meta2PdfPosition* second, uint32_t type, const uint8_t* data,
           int32_t length, const void* attr) {
  if (first == nullptr || second == nullptr || attr == nullptr) std::abort();
  if (!std::isfinite(first->x) || !std::isfinite(first->y) || !std::isfinite(second->x) || !std::isfinite(second->y))
    std::abort();
  // Clearing the lowest set bit must leave nothing: 0x40 & 0x3F is 0 and passes, 0x41 & 0x40 is
  // 0x40 and aborts. Zero would pass that test too, so it is refused first.
  if (type == 0 || (type & (type - 1)) != 0) std::abort();
  if (length < 0 || length >= static_cast<int32_t>(kBarBufferSize)) std::abort();
  // Without data the pointer is not looked at and may be null.
  if (length > 0 && (data < current->barcode_buffer || data + length > current->barcode_buffer + kBarBufferSize))
    std::abort();
}

// Answers a word with all bits set or with only the top bit clear, so the device sees bit 31 both
// ways.
uint32_t get_func() { return input->remaining_bytes() > 0 && input->ConsumeBool() ? 0xFFFFFFFFu : 0x7FFFFFFFu; }

int32_t query(void*, Meta2PdfPosition* first, Meta2PdfPosition* second, uint32_t type, const uint8_t* data,
              int32_t length, const Meta2PdfBarAttr* attr) {
  check(first, second, type, data, length, attr);
  // The query may move the second corner, and the device has to go on with the moved one. With no
  // input left each move is -200, the low end of the range.
  second->x += input->ConsumeIntegralInRange<int16_t>(-200, 200);
  second->y += input->ConsumeIntegralInRange<int16_t>(-200, 200);
  return answer();
}
int32_t query_ex(void* context, Meta2PdfPosition* first, Meta2PdfPosition* second, uint32_t type,
                 const uint8_t* data, int32_t length, const Meta2PdfBarAttrEx* attr) {
  // The null test has to be here: query gets the address of a member, which says nothing reliable
  // about attr itself.
  if (attr == nullptr || attr->flag != 1 || attr->add_on_length < 0 || attr->add_on_length > length) std::abort();
  return query(context, first, second, type, data, length, &attr->main);
}
int32_t draw(void*, const Meta2PdfPosition* first, const Meta2PdfPosition* second, uint32_t type, const uint8_t* data,
             int32_t length, const Meta2PdfBarAttr* attr) {
  check(first, second, type, data, length, attr);
  return answer();
}
int32_t draw_ex(void* context, const Meta2PdfPosition* first, const Meta2PdfPosition* second, uint32_t type,
                const uint8_t* data, int32_t length, const Meta2PdfBarAttrEx* attr) {
  if (attr == nullptr || attr->flag != 1 || attr->add_on_length < 0 || attr->add_on_length > length) std::abort();
  return draw(context, first, second, type, data, length, &attr->main);
}
int32_t mode(void*, int32_t) { return answer(); }
int32_t adjust(void*, int32_t, const int32_t values[8]) {
  if (values == nullptr) std::abort();
  return answer();
}
int32_t parts(void*, int32_t, int32_t) { return answer(); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzedDataProvider provider(data, size);
  input = &provider;
  // Session and device live on from run to run, so whatever a run depends on is set again below.
  static Zelct session{};
  static PdfDevtbl device{};
  current = &device;
  fuzzing::DeviceTables tables(&session, &device);
  Ditbl& ditbl = tables.ditbl;
  tables.prinf.stream_output.caps1_option = provider.ConsumeIntegral<uint8_t>();
  tables.prinf.stream_output.after_last = provider.ConsumeIntegral<uint8_t>();
  session.work.vertical_position = provider.ConsumeIntegral<int32_t>();
  ditbl.env.pdf_qr_as_pdf417 = provider.ConsumeIntegral<uint8_t>() & 1;
  device.stream.position[0] = provider.ConsumeIntegral<int32_t>();
  // Bit i takes away the entry in slots[i]: 0x0012 has bits 1 and 4 set and removes kPdfBcdeQuery
  // and kPdfMbcd. The rows of entries must keep the order of slots, since the casts to void* hide
  // a wrong signature from the compiler.
  const uint16_t missing = provider.ConsumeIntegral<uint16_t>();
  void* const entries[][2] = {
      {reinterpret_cast<void*>(get_func), nullptr}, {reinterpret_cast<void*>(query), nullptr},
      {reinterpret_cast<void*>(query_ex), nullptr}, {reinterpret_cast<void*>(draw), nullptr},
      {reinterpret_cast<void*>(draw_ex), nullptr},  {reinterpret_cast<void*>(mode), nullptr},
      {reinterpret_cast<void*>(mode), nullptr},     {reinterpret_cast<void*>(adjust), nullptr},
      {reinterpret_cast<void*>(parts), nullptr}};
  const PdfEntry slots[] = {kPdfBcdeGetFunc, kPdfBcdeQuery, kPdfMbcdQuery, kPdfBcde, kPdfMbcd,
                            kPdfV80kab,      kPdf20cai,     kPdfEancvsadj, kPdfQRQR};
  for (size_t i = 0; i < std::size(slots); ++i) device.entries[slots[i]] = entries[i][(missing >> i) & 1];
  std::memset(device.barcode_modes, 0, sizeof device.barcode_modes);
  ZqErrCtx ctx{};
  while (provider.remaining_bytes() > 0) {
    // Reading the length takes at least one byte while any remain, so the loop ends. A command may
    // come out shorter than its length, or empty.
    std::vector<uint8_t> command = provider.ConsumeBytes<uint8_t>(provider.ConsumeIntegralInRange<uint16_t>(0, 600));
    // Heads near the symbol kinds and lengths of the table are the
    // interesting ones.
    if (command.size() >= kBarHeadSize && provider.ConsumeBool()) {
      static constexpr uint8_t kKinds[] = {1, 4, 7, 9, 10, 11, 197, 198, 209, 210, 213, 216, 218, 219, 220};
      // Maps the byte onto the 15 kinds: 17 % 15 = 2 selects kind 7.
      command[0] = kKinds[command[0] % std::size(kKinds)];
      const size_t left = command.size() - kBarHeadSize;
      // The length of the data after the head is stored low byte first: 300 becomes 0x2C and 0x01.
      // The size check above keeps the subtraction from wrapping.
      command[10] = static_cast<uint8_t>(left);
      command[11] = static_cast<uint8_t>(left >> 8);
    }
    const int32_t result =
        zqpdf070_wrrbcd(&ctx, &ditbl, &device, command.data(), static_cast<uint32_t>(command.size()));
    if (result != 0 && result != -1) std::abort();
  }
  // The device is static, so its bar code state is released here and does not carry over into the
  // next run.
  zqpdf_FreeBarcode(&device);
  return 0;
}
