// The reader of the read entry: the pre-open check of a name, and the
// header and sections read from an image, an open file or a file it opens.
#include <cstring>

#include "forms/engine/formdefs/fields/section_access.h"
#include "forms/engine/formdefs/files/form_files.h"
#include "forms/engine/formdefs/format/form_format.h"
#include "forms/engine/formdefs/read/read_steps.h"
#include "platform/os/errors/system_error.h"

namespace formdefs {
namespace {

// Loads a definition in two calls of fcreadpart: the header first, which is checked and whose
// values go into the request, then the sections into the input blocks. Bytes come from a memory
// image when the request's state is 2 and through its handle otherwise; state 1 marks a file that
// open_source opened. Between the two calls the caller must have set the section lengths and
// allocated input blocks for them. Sections are read one after another without seeking, so their
// order decides which bytes each one receives.
constexpr int32_t kOtherSystemError = -222;
constexpr int32_t kShortFile = -204;
constexpr int32_t kCloseFailed = -221;
constexpr uint32_t kBaseHeader = 256;
constexpr int32_t kInputSide = 0;

int32_t preopen_code(uint32_t system_error) {
  switch (system_error) {
    case 2: case 5: return -209;
    case 3: case 53: case 123: case 206: return -212;
    case 21: return -216;
    case 65: return -201;
    // Answering 0 here lets the caller go on and try the open itself.
    case 80: return 0;
    case 1006: case 1392: return -207;
    default: return kOtherSystemError;
  }
}

// Records every code but -222.
int32_t record_unless_other(FormDefError* error, int32_t code) {
  if (code != 0 && code != kOtherSystemError) record_error(error, code);
  return code;
}

// Where the bytes of a part come from.
struct Source {
  FormDefRequest* request;
  uint32_t image_at = 0;

  // Exactly `count` bytes, or false.
  bool read(uint8_t* into, uint32_t count) {
    if (request->state == 2) {
      // For an image, the request's name is the address of its first byte and its handle is the
      // length in bytes.
      const auto length = static_cast<uint32_t>(request->handle);
      // Testing the position first keeps the subtraction from wrapping. At position 1000 of a
      // 1024-byte image, a count of 100 exceeds the 24 bytes left and nothing is copied.
      if (image_at > length || count > length - image_at) return false;
      std::memcpy(into, reinterpret_cast<const uint8_t*>(request->name) + image_at, count);
      image_at += count;
      return true;
    }
    int32_t ignored = 0;
    // A read may deliver fewer bytes than asked for, so the loop goes on until the count is used
    // up; a result of 0 or below before that means failure.
    while (count > 0) {
      const int32_t got = fcsread(request->handle, into, count, &ignored);
      if (got <= 0) return false;
      into += got;
      count -= static_cast<uint32_t>(got);
    }
    return true;
  }
};

int32_t open_source(FormDefRequest* request, FormDefError* error) {
  // A handle the caller supplied is used as it is. Its state does not become 1, so fcclosefile
  // later leaves it open.
  if (request->state == 2 || request->state == 1 || request->handle != 0) return 0;
  int32_t handle = 0, system_error = 0;
  const int32_t mode = request->open_kind == 1 ? kFcsOpenReadShared : kFcsOpenReadWrite;
  const int32_t code = fcsopenfile(request->name, mode, &handle, &system_error, request->url_parameters);
  if (code != 0) return record_unless_other(error, code);
  request->handle = handle;
  request->state = 1;
  return 0;
}

int32_t read_header(FormDefRequest* request, FormDefContext* tables, FormDefError* error, Source& source) {
  SectionEntry& entry = tables->entries[0];
  // The header block allocated for this phase becomes input entry 0.
  if (entry.data == nullptr && fcplacesection(tables, kInputSide, 0) != 0) return refuse(error, kInvalidRequest);
  uint8_t* header = entry.data;
  if (!source.read(header, kBaseHeader)) return refuse(error, kShortFile);
  // The full header size depends on the class and version bytes, which lie within the first 256
  // bytes; hence the two reads.
  const uint32_t size = header_size(header[kHeaderClass], header[kHeaderVersion]);
  if (!source.read(header + kBaseHeader, size - kBaseHeader)) return refuse(error, kShortFile);
  entry.length = static_cast<uint16_t>(size);
  const bool keep_kind = request->target_code_kind == 128;
  if (int32_t code = check_header(header, size, request->target_code_kind, keep_kind); code != 0)
    return refuse(error, code);
  request->definition_class = header[kHeaderClass];
  request->version = header[kHeaderVersion];
  request->list_text_class = header[request->definition_class == 0 ? 158 : 266];
  request->file_code_kind = header[kHeaderCodeKind] & 0x0F;
  // Kinds 0 to 2 have number form 1; for the others the top bit of the same byte decides. A byte
  // of 0x84 gives kind 4 and form 3, 0x04 gives kind 4 and form 2. fcbuildsettings refuses any
  // other pairing.
  request->file_number_form = request->file_code_kind < 3 ? 1 : (header[kHeaderCodeKind] & 0x80) != 0 ? 3 : 2;
  request->total_length = load32(header + kHeaderTotalLength, 0);
  return 0;
}

int32_t read_sections(FormDefContext* tables, FormDefError* error, Source& source) {
  // Each fcreadpart call starts a new Source at 0, so an image has to be moved past the header
  // here. An open file is already positioned there by the header read.
  source.image_at = tables->entries[0].length;
  int order[kSectionCount] = {};
  // fcallocinput sized the blocks by this same order; placing the sections in another order could
  // leave one without a block that fits.
  const int count = fcreadorder(tables, order);
  for (int n = 0; n < count; ++n) {
    const int j = order[n];
    SectionEntry& entry = tables->entries[j];
    if (entry.length == 0) continue;
    if (int32_t code = fcplacesection(tables, kInputSide, j); code != 0) return refuse(error, code);
    if (!source.read(entry.data, entry.length)) return refuse(error, kShortFile);
  }
  return 0;
}

}  // namespace

int32_t fcpreopen(const char* name, FormDefError* error) {
  const uint32_t attributes = fcsattributes(name);
  if (attributes == kNoAttributes) return record_unless_other(error, preopen_code(platform::os::last_error()));
  if ((attributes & kAttributeDirectory) != 0) return refuse(error, -208);
  if ((attributes & (kAttributeHidden | kAttributeSystem)) != 0) return refuse(error, -225);
  return 0;
}

int32_t fcclosefile(FormDefRequest* request) {
  if (request->state != 1) return 0;
  int32_t ignored = 0;
  const int32_t result = fcsclose(request->handle, &ignored);
  // Handle and state are reset even when the close failed, so a second call does not close the
  // handle again.
  request->handle = 0;
  request->state = 0;
  return result == 0 ? 0 : -1;
}

int32_t fcreadpart(FormDefRequest* request, FormDefContext* tables, FormDefError* error, int32_t part,
                   uint8_t close_after) {
  if (int32_t code = open_source(request, error); code != 0) return code;
  Source source{request};
  if (part == kHeaderPart) return read_header(request, tables, error, source);
  if (int32_t code = read_sections(tables, error, source); code != 0) return code;
  // A failure before this point leaves the file open; the clean-up of the caller closes it.
  if (request->state != 2 && close_after == 1 && fcclosefile(request) != 0) return refuse(error, kCloseFailed);
  return 0;
}

}  // namespace formdefs
