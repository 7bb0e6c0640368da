// A recording device context for the text entries' tests: every call that
// reaches the device is kept as a metafile record, read back by type.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/gdi/display_list.h"
#include "platform/gdi/metafile.h"

namespace platform_testing {

// One metafile record without its header: the type and the raw bytes of its arguments.
struct Record {
  uint16_t type;
  std::string arguments;
  // The index counts 4-byte words, so word(2) reads bytes 8 to 11. There is no range check: the
  // caller must know the record is long enough.
  int32_t word(size_t index) const {
    int32_t value = 0;
    std::memcpy(&value, arguments.data() + index * 4, 4);
    return value;
  }
};

// A spaced text record: where it starts, its UTF-16 units and advances.
struct SpacedText {
  int32_t x;
  std::u16string text;
  std::vector<int32_t> advances;
};

// Owns the reference image and the recording made from it. records() ends the recording, so it can
// be called once, after the last drawing call.
class RecordingDc {
 public:
  RecordingDc() {
    reference_ = platform::gdi::DeviceContext::create_image(64, 64);
    dc_ = platform::gdi::create_metafile_context(reference_, 400, 100);
  }
  ~RecordingDc() {
    // Null once records() has closed the recording, so it is closed just once.
    if (dc_ != nullptr) delete platform::gdi::close_metafile_context(dc_);
    platform::gdi::DeviceContext::destroy(reference_);
  }
  void* dc() const { return dc_; }

  // Ends the recording and gives its records.
  std::vector<Record> records() {
    platform::gdi::Metafile* metafile = platform::gdi::close_metafile_context(dc_);
    dc_ = nullptr;
    const std::string bytes = metafile->file_bytes();
    delete metafile;
    std::vector<Record> out;
    // A record has an 8-byte header, with the type at 0 and the argument length at 4, then the
    // arguments. With 12 argument bytes the next record starts 20 further on.
    for (size_t at = platform::gdi::kMetafileHeaderSize; at + 8 <= bytes.size();) {
      uint16_t type = 0;
      uint32_t length = 0;
      std::memcpy(&type, bytes.data() + at, 2);
      std::memcpy(&length, bytes.data() + at + 4, 4);
      out.push_back({type, bytes.substr(at + 8, length)});
      at += 8 + length;
    }
    return out;
  }

 private:
  platform::gdi::DeviceContext* reference_ = nullptr;
  platform::gdi::DeviceContext* dc_ = nullptr;
};

inline size_t count_of(const std::vector<Record>& records, platform::gdi::RecordType type) {
  size_t n = 0;
  for (const Record& r : records) n += r.type == static_cast<uint16_t>(type);
  return n;
}

// The text starts at byte 12 and the advances follow it directly. With three units they start at
// 12 + 6 = 18, which is not aligned for int32_t, hence memcpy.
inline std::vector<SpacedText> spaced_texts(const std::vector<Record>& records) {
  std::vector<SpacedText> out;
  for (const Record& r : records) {
    if (r.type != static_cast<uint16_t>(platform::gdi::RecordType::kTextOutSpaced)) continue;
    SpacedText t{r.word(0), {}, {}};
    const auto units = static_cast<size_t>(r.word(2));
    for (size_t i = 0; i < units; ++i) {
      char16_t unit = 0;
      std::memcpy(&unit, r.arguments.data() + 12 + 2 * i, 2);
      t.text.push_back(unit);
    }
    for (size_t i = 0; i < units; ++i) {
      int32_t advance = 0;
      std::memcpy(&advance, r.arguments.data() + 12 + 2 * units + 4 * i, 4);
      t.advances.push_back(advance);
    }
    out.push_back(t);
  }
  return out;
}

}  // namespace platform_testing
