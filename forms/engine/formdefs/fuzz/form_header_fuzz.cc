// A form definition image of any bytes: the header check gives one of its
// codes; the section lengths from its offset slots are refused with -254 or
// cover no more than the image's stated total; the input blocks of a read
// hold every section; the sort work table size follows references
// only inside their sections; the slot readers and writers stay inside the header;
// and fcmfree gives back every block that was allocated.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "forms/engine/formdefs/format/form_format.h"
#include "forms/engine/formdefs/memory/global_blocks.h"

namespace {

using namespace formdefs;

struct Tables {
  SectionDirEntry directory[kSectionCount];
  LayoutRecord layouts[kLayoutCount];
  FieldRow rows[kFieldRowCount];
  uint16_t masks[kMaskCount];
  SectionEntry entries[204];
  MemBlock blocks[20];
  FormDefContext context;
};

void require(bool holds) {
  if (!holds) std::abort();
}

void check_lengths(Tables& t, uint32_t total) {
  uint64_t sum = 0;
  for (int j = 0; j < kSectionCount; ++j) sum += t.entries[j].length;
  require(sum <= total);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 256) {
    require(check_header(data, static_cast<uint32_t>(size), 0, true) == kBadHeader);
    return 0;
  }
  // The header in a buffer of exactly its own length, so that any read past
  // it is caught.
  const uint32_t length = std::min<uint32_t>(static_cast<uint32_t>(size), header_size(data[kHeaderClass], data[kHeaderVersion]));
  std::vector<uint8_t> header(data, data + length);
  int32_t code = check_header(header.data(), length, data[kHeaderCodeKind] & 0x0F, false);
  require(code == 0 || (code >= kBadHeader && code <= kBadCharsetClass) || code == kInvalidRequest);

  static Tables t;
  std::memset(static_cast<void*>(&t), 0, sizeof t);
  t.context = {1, 1, 0, 1, 0, t.directory, t.layouts, t.rows, t.masks, 0, 0, t.entries, t.blocks, 20, {}};
  fcbuildlayout(&t.context);
  fcbuilddir(&t.context, (header[kHeaderDirectoryFlags] >> 6) & 1);
  t.entries[kOutputEntryBase] = {header.data(), static_cast<uint16_t>(length), 10};

  uint32_t total = uint32_t{header[16]} << 24 | uint32_t{header[17]} << 16 | uint32_t{header[18]} << 8 | header[19];
  int32_t lengths = fcseclengths(&t.context, 1);
  require(lengths == 0 || lengths == kBadHeader);
  if (lengths == 0) check_lengths(t, total);

  uint32_t offsets[kSectionCount];
  fcgetoffsets(&t.context, offsets, 0);
  fcputoffsets(&t.context, offsets, 0);

  // A read's input blocks, with the header in the machine's order as the
  // header phase leaves it.
  FormDefError error{1, 0, 0, 0};
  size_t before = live_global_blocks();
  int32_t allocated = fcallocinput(&t.context, &error, kSectionPhase);
  require(allocated == 0 || allocated == kBadHeader);
  if (allocated == 0) {
    // Placed in the order a read places them: the blocks were sized for it.
    int order[kSectionCount] = {};
    const int count = fcreadorder(&t.context, order);
    for (int n = 0; n < count; ++n) {
      const int j = order[n];
      if (j == 0 || t.entries[j].length == 0) continue;
      require(fcplacesection(&t.context, 0, j) == 0);
      const MemBlock& block = t.blocks[t.entries[j].block];
      require(t.entries[j].data + t.entries[j].length <= block.pointer + block.size);
      std::memset(t.entries[j].data, 0xA5, t.entries[j].length);
    }
    // The sort work table size over sections filled from the input's bytes
    // after the header: every reference it follows stays in its section.
    size_t from = length;
    for (int j = 1; j < kSectionCount && from < size; ++j) {
      size_t n = std::min<size_t>(t.entries[j].length, size - from);
      if (t.entries[j].data != nullptr) std::memcpy(t.entries[j].data, data + from, n);
      from += n;
    }
    ConvSettings settings{};
    settings.direction = kSectionPhase;
    settings.keep_big_endian = 1;
    settings.definition_class = header[kHeaderClass];
    settings.version = header[kHeaderVersion];
    require(fccountrefs(&t.context, &settings) >= 4);
  }
  FormDefError ignored{};
  require(fcnewoutblock(&t.context, &ignored) == 0);
  fcputlengths(&t.context, 1);
  fcmfree(&t.context, &error, 2);
  require(live_global_blocks() == before);
  require(t.context.input_blocks == 0 && t.context.output_blocks == 0);
  return 0;
}
