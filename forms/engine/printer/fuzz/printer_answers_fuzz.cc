// Driver answers and dialog answers taken from the input: the first bytes
// choose the edition, the wide names and the counts, the rest are the
// names, numbers and sizes the driver gives (a driver may answer more
// items the second time than it counted), then the dialog's page fields
// and ranges.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "forms/engine/printer/settings/page_ranges.h"
#include "forms/engine/printer/settings/paper_map.h"
#include "forms/engine/printer/tests/caps_entries.h"
#include "forms/platform/printplatform.h"
#include "forms/platform/spooler_records.h"

namespace {

// Hands out the input byte by byte in the order the code asks for it. Once the data runs out it
// gives zeros, so even an empty input drives the whole run, and adding or moving a read changes
// what the following bytes mean.
class Input {
 public:
  Input(const uint8_t* data, size_t size) : data_(data), size_(size) {}
  uint8_t byte() { return at_ < size_ ? data_[at_++] : 0; }
  uint16_t word() { return static_cast<uint16_t>(byte() | (byte() << 8)); }
  uint32_t quad() { return word() | (static_cast<uint32_t>(word()) << 16); }
  void fill(char* out, size_t length) {
    for (size_t i = 0; i < length; ++i) out[i] = static_cast<char>(byte());
  }

 private:
  const uint8_t* data_;
  size_t size_;
  size_t at_ = 0;
};

// A driver whose lists come from the input; its counts when asked without
// room may differ from what it writes into room.
class FuzzedDriver {
 public:
  explicit FuzzedDriver(Input& input) : input_(input) {
    // Ten bytes are taken here, before the first query: five announced counts, then five counts
    // for the writing call, so each is 0 to 255.
    for (uint16_t& count : counts_) count = input_.byte();
    for (uint16_t& count : written_) count = input_.byte();
  }
  int32_t query(uint16_t capability, char* out, uint32_t most) {
    const int slot = slot_of(capability);
    if (slot < 0) return -1;
    // An announced count of 255 stands for a driver that fails the question, so a list announces 0
    // to 254 items.
    if (out == nullptr) return counts_[slot] == 255 ? -1 : counts_[slot];
    // The fill is held to the caller's room, but the return value is not. With 10 to write and
    // room for 3, three items are filled and 10 is returned, which the caller has to withstand.
    const uint32_t items = std::min<uint32_t>(written_[slot], most);
    // Bytes per item, which must agree with the room the caller reserves for `most` items of this
    // capability.
    const size_t width = capability == printplatform::kCapabilityPaperNames ? 64
                         : capability == printplatform::kCapabilityBinNames ? 24
                         : capability == printplatform::kCapabilityPaperSize ? 8
                                                                             : 2;
    input_.fill(out, items * width);
    return written_[slot];
  }
  // Wide names share the counts of slot 0 with the narrow bin names, at 24 UTF-16 units an item;
  // here a count of 255 is passed on as it is.
  int32_t wide(char16_t* out, uint32_t most) {
    if (out == nullptr) return counts_[0];
    const uint32_t items = std::min<uint32_t>(written_[0], most);
    for (uint32_t i = 0; i < items * 24; ++i) out[i] = input_.word();
    return written_[0];
  }
  int32_t edition = 1;
  bool unicode = false;

 private:
  // The slot indexes both count arrays, so another capability also needs both arrays made longer.
  static int slot_of(uint16_t capability) {
    switch (capability) {
      case printplatform::kCapabilityBinNames: return 0;
      case printplatform::kCapabilityBins: return 1;
      case printplatform::kCapabilityPaperNames: return 2;
      case printplatform::kCapabilityPapers: return 3;
      case printplatform::kCapabilityPaperSize: return 4;
      default: return -1;
    }
  }
  // Shared with the caller: what the driver's answers consume is gone from the dialog fields read
  // afterwards.
  Input& input_;
  uint16_t counts_[5] = {};
  uint16_t written_[5] = {};
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Input input(data, size);
  // Opened on the first input only and kept for all later ones.
  static ExZqTbl* context = [] {
    uint32_t error = 0;
    return ExZqModOpen(&error);
  }();
  const uint8_t choice = input.byte();
  FuzzedDriver driver(input);
  // The low two bits choose the edition: 1 gives 7, 2 gives 8, and both 0 and 3 give 1.
  driver.edition = (choice & 3) == 1 ? 7 : (choice & 3) == 2 ? 8 : 1;
  driver.unicode = (choice & 4) != 0;
  formengine::CapabilityMap map{};
  uint32_t error = 0;
  // The map is used and freed only after a result of 0.
  if (printerinfo::pinf_query_printer_caps("Fuzzed", &map, &error, nullptr, context,
                                           engine_testing::CapsEntries<FuzzedDriver>::entries(driver)) == 0) {
    uint16_t kinds[formengine::kEngineKinds] = {};
    formengine::build_paper_bin_map(map, kinds);
    formengine::paper_by_size(map, static_cast<int32_t>(input.quad()), static_cast<int32_t>(input.quad()));
    char name[64] = {};
    // Fills 63 of the 64 bytes, so the last stays the terminating NUL.
    input.fill(name, 63);
    formengine::paper_number(map, name, input.byte() & 1);
    formengine::free_capability_map(&map);
  }

  printplatform::PrintDlgRequest request{};
  request.print_range = input.byte();
  request.from_page = input.word();
  request.to_page = input.word();
  const uint32_t capacity = input.byte();
  std::vector<printplatform::PrintPageRange> ranges(capacity);
  // Page numbers run to 199,999, while the 12,800 bytes of the bitmap below hold 102,400 bits.
  for (auto& range : ranges) range = {input.quad() % 200000, input.quad() % 200000};
  request.page_ranges = ranges.empty() ? nullptr : ranges.data();
  request.page_range_capacity = capacity;
  // Taken independently of the capacity, so the count may claim more ranges than the array has,
  // even with a null array.
  request.page_range_count = input.word();
  std::vector<uint8_t> bitmap(12800);
  formengine::record_page_ranges(request, bitmap.data(), static_cast<uint32_t>(bitmap.size()));
  return 0;
}
