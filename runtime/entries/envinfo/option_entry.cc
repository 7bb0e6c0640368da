// QTRBENVI: a runtime option of the calling thread's run unit, set through
// the core's option service (function 84) after both strings are turned
// into UTF-8. The converted strings live in the run unit's memory while the
// call lasts, three bytes for every byte or 16-bit character given, which
// holds any conversion.

#include <cstring>
#include <optional>
#include <string>

#include "platform/os/codepages/code_page.h"
#include "runtime/core/runcore.h"
#include "runtime/entries/envinfo.h"

namespace envinfo {
namespace {

constexpr int32_t kHighestLevel = 16;
constexpr uint32_t kLengthLimit = 1000000;
constexpr uint32_t kBytesPerUnit = 3;
constexpr uint32_t kAreaRequest = MEM_ALLOCATE | MEM_ZERO_FILL | MEM_NULL_ON_EXHAUSTION;

// A converted string in the run unit's memory, given back at the end.
class Utf8Area {
 public:
  explicit Utf8Area(RCB* rcb) : rcb_(rcb) {}
  ~Utf8Area() {
    if (bytes_ != nullptr) rcb_->pcb->vector.QTR1TMEM(rcb_, MEM_FREE, &bytes_, 0);
  }
  Utf8Area(const Utf8Area&) = delete;
  Utf8Area& operator=(const Utf8Area&) = delete;

  bool allocate(uint32_t units) {
    // An empty string still gets an area, so that its conversion is what fails.
    uint32_t size = units == 0 ? 1 : units * kBytesPerUnit;
    return rcb_->pcb->vector.QTR1TMEM(rcb_, kAreaRequest, &bytes_, size) == 0 && bytes_ != nullptr;
  }
  void fill(const std::string& text) {
    std::memcpy(bytes_, text.data(), text.size());
    length_ = static_cast<int32_t>(text.size());
  }
  const char* bytes() const { return static_cast<const char*>(bytes_); }
  int32_t length() const { return length_; }

 private:
  RCB* rcb_;
  void* bytes_ = nullptr;
  int32_t length_ = 0;
};

// The text in UTF-8; nothing when it cannot be converted. An empty text
// converts to nothing, as the system's conversion produces nothing then.
std::optional<std::string> to_utf8(int32_t type, const void* text, uint32_t length) {
  if (length == 0) return std::nullopt;
  if (type == ENVI_TYPE_UTF16) {
    std::u16string units(length, u'\0');
    std::memcpy(units.data(), text, length * sizeof(char16_t));  // the caller's text may be unaligned
    return platform::os::utf16_to_utf8(units);
  }
  std::optional<std::u16string> wide =
      platform::os::ansi_to_utf16(std::string_view(static_cast<const char*>(text), length));
  if (!wide) return std::nullopt;
  return platform::os::utf16_to_utf8(*wide);
}

}  // namespace
}  // namespace envinfo

int32_t QTRBENVI(int32_t level, int32_t type, int32_t name_length, const void* name, int32_t value_length,
                 const void* value) {
  using namespace envinfo;
  if (level > kHighestLevel) return ENVI_BAD_LEVEL;
  if (type != ENVI_TYPE_ANSI && type != ENVI_TYPE_UTF8 && type != ENVI_TYPE_UTF16) return ENVI_BAD_TYPE;
  // Compared unsigned: a negative length is no length either.
  auto name_units = static_cast<uint32_t>(name_length);
  auto value_units = static_cast<uint32_t>(value_length);
  if (name_units >= kLengthLimit || value_units >= kLengthLimit) return ENVI_BAD_LENGTH;
  PCB* pcb = QTR1PCBD();
  RCB* rcb = pcb != nullptr ? pcb->vector.QTR1GRCB(GRCB_QUERY) : nullptr;
  if (rcb == nullptr) return ENVI_NO_RUN_UNIT;

  if (type == ENVI_TYPE_UTF8) {
    pcb->vector.QTR1AENV(pcb, OPTION_SET_RUN_UNIT, name, const_cast<void*>(value), name_length, value_length, 0, 0);
    return ENVI_DONE;
  }
  Utf8Area name_area(rcb), value_area(rcb);
  if (!name_area.allocate(name_units) || !value_area.allocate(value_units)) return ENVI_NO_MEMORY;
  std::optional<std::string> name_text = to_utf8(type, name, name_units);
  if (!name_text) return ENVI_BAD_NAME;
  name_area.fill(*name_text);
  std::optional<std::string> value_text = to_utf8(type, value, value_units);
  if (!value_text) return ENVI_BAD_VALUE;
  value_area.fill(*value_text);
  pcb->vector.QTR1AENV(pcb, OPTION_SET_RUN_UNIT, name_area.bytes(), const_cast<char*>(value_area.bytes()),
                       name_area.length(), value_area.length(), 0, 0);
  return ENVI_DONE;
}
