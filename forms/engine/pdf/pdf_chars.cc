/*
 * Converts one character per request, with Shift JIS as the middle code: a source in EUC or host
 * code goes to Shift JIS, otherwise a target in EUC or host code is reached from it, and other
 * pairs are copied. Double-byte characters go through the iconv handles opened in pdf_code.cc;
 * single bytes are handled by rule for EUC and by the host-code library, or else iconv, for host
 * kinds. Failures are not reported to the caller: a substitute takes the character's place.
 */
#include "forms/engine/pdf/pdf_chars.h"

#include <cstring>

#include "forms/engine/pdf/host_codes.h"

namespace formengine {
namespace {

using IconvEntry = size_t (*)(void* handle, char** in, size_t* in_left, char** out, size_t* out_left);

bool euc(uint8_t kind) { return kind == 2 || kind == 7; }
bool host(uint8_t kind) { return kind >= 3 && kind <= 6; }

// The handle group of a code kind (the open's table): to Shift JIS at
// group x 3, from Shift JIS at group x 3 + 1.
int group_of(uint8_t kind) {
  // These groups must match those of codes_of in pdf_code.cc, which fills the slots read here.
  switch (kind) {
    case 2: return 0;
    case 3: case 6: return 1;
    case 4: case 5: return 2;
    case 7: return 3;
    default: return -1;
  }
}

void* handle_of(const PdfDevtbl* device, uint8_t kind, bool to_sjis) {
  const int group = group_of(kind);
  // Kind 5 is group 2, so slot 6 converts to Shift JIS and slot 7 from it.
  return group < 0 ? nullptr : device->conversions[group * 3 + (to_sjis ? 0 : 1)];
}

// One conversion through a handle under API lock 0; false when the handle
// is missing or the character cannot be converted whole.
bool convert(const PdfDevtbl* device, void* handle, const uint8_t* source, uint32_t length, PdfConversion* request) {
  auto entry = reinterpret_cast<IconvEntry>(device->code_entries[1]);
  if (handle == nullptr || entry == nullptr) return false;
  char* in = reinterpret_cast<char*>(const_cast<uint8_t*>(source));
  size_t in_left = length;
  char* out = reinterpret_cast<char*>(request->target);
  size_t out_left = request->capacity;
  // The same lock 0 is held where the handles are opened and closed.
  ExZqModLockThread(0);
  const size_t result = entry(handle, &in, &in_left, &out, &out_left);
  ExZqModUnlockThread(0);
  // Input left over counts as failure too; written then stays at the 0 set by the caller.
  if (result == static_cast<size_t>(-1) || in_left != 0) return false;
  request->written = static_cast<uint32_t>(request->capacity - out_left);
  return true;
}

void put(PdfConversion* request, const uint8_t* bytes, uint32_t length) {
  // Output longer than the capacity is cut without an error.
  const uint32_t count = length < request->capacity ? length : request->capacity;
  std::memcpy(request->target, bytes, count);
  request->written = count;
}

}  // namespace

void zqpdf_jpn(Ditbl*, PdfDevtbl* device, PdfConversion* request) {
  request->written = 0;
  const uint8_t from = request->from_kind;
  const uint8_t to = request->to_kind;
  bool done = false;
  if (euc(from) || host(from)) {
    // Host double-byte characters are converted between the shift codes.
    uint8_t wrapped[8] = {};
    // At most 4 bytes are taken, so with both shift codes 6 of the 8 bytes are used.
    uint32_t length = request->source_length > 4 ? 4 : request->source_length;
    const uint8_t* source = request->source;
    if (host(from)) {
      // Bytes 45 6A go to iconv as 28 45 6A 29.
      wrapped[0] = 0x28;
      std::memcpy(wrapped + 1, request->source, length);
      wrapped[length + 1] = 0x29;
      source = wrapped;
      length += 2;
    }
    done = convert(device, handle_of(device, from, true), source, length, request);
    if (!done) put(request, kSjisSubstitute, 2);
    return;
  }
  if (euc(to) || host(to)) {
    done = convert(device, handle_of(device, to, false), request->source, request->source_length, request);
    if (!done) {
      put(request, euc(to) ? kEucSubstitute : kSjisSubstitute, 2);
      return;
    }
    // A host character is handed back without its shift codes.
    if (host(to) && request->written > 0 && request->target[0] == 0x28) {
      // From 28 45 6A 29 the move leaves 45 6A 29 with written at 3, then the last byte is
      // dropped, giving 2. The ranges overlap, hence memmove.
      std::memmove(request->target, request->target + 1, --request->written);
      if (request->written > 0 && request->target[request->written - 1] == 0x29) --request->written;
    }
    return;
  }
  put(request, request->source, request->source_length);
}

void zqpdf_ank(Ditbl*, PdfDevtbl* device, PdfConversion* request) {
  request->written = 0;
  const uint8_t from = request->from_kind;
  const uint8_t to = request->to_kind;
  const uint8_t* source = request->source;
  uint32_t length = request->source_length;
  if (euc(from)) {
    // EUC puts 8E before a half-width kana: 8E B1 becomes B1, the Shift JIS byte.
    if (length > 1 && source[0] == 0x8E) {
      ++source;
      --length;
    }
    put(request, source, length);
    return;
  }
  if (euc(to)) {
    if (length == 1 && source[0] >= 0x80) {
      const uint8_t bytes[2] = {0x8E, source[0]};
      put(request, bytes, 2);
    } else {
      put(request, source, length);
    }
    return;
  }
  if (host(from) || host(to)) {
    const uint8_t kind = host(from) ? from : to;
    auto library = reinterpret_cast<HostConvert>(device->host_entries[1]);
    if (library != nullptr && length == 1) {
      // The mode follows the kind, as does the entry zqpdf_LoadAsp picks; kinds 3 and 6 use 0.
      const int32_t mode = kind == 4 ? 1 : kind == 5 ? 2 : 0;
      uint8_t byte = 0;
      if (library(host(from) ? kHostToPc : kHostFromPc, mode, source[0], &byte) == 0) put(request, &byte, 1);
      else put(request, &kSingleSubstitute, 1);
      return;
    }
    // Without the host-code library the iconv handles convert the byte.
    if (!convert(device, handle_of(device, kind, host(from)), source, length, request)) put(request, &kSingleSubstitute, 1);
    return;
  }
  put(request, source, length);
}

}  // namespace formengine
