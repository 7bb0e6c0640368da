/*
 * Hands out a template's lines from a buffer that refill() loads, copying unit by unit until a
 * line feed, a full line or the end.
 */
#include "web/templates/template_reader.h"

namespace websub {
namespace {

constexpr size_t kBufferUnits = 4096;
// Even, so that a piece never splits a 16-bit unit.
constexpr size_t kLineBytes = 1024;

}  // namespace

TemplateReader::TemplateReader(platform::os::FileHandle file, bool utf16)
    : file_(file), unit_(utf16 ? 2 : 1), buffer_(kBufferUnits * unit_) {}

bool TemplateReader::refill() {
  uint32_t done = 0;
  if (!platform::os::file_read(file_, buffer_.data(), uint32_t(buffer_.size()), &done)) return false;
  if (done % unit_ != 0) return false;
  position_ = 0;
  fill_ = done;
  if (done == 0) end_ = true;
  return true;
}

ReadResult TemplateReader::read_line(std::string* line) {
  line->clear();
  while (line->size() < kLineBytes) {
    if (position_ == fill_) {
      // Once set, `end_` prevents further reads: text gathered before the end comes out as a line,
      // and the next call gives kEnd.
      if (end_ || !refill()) return end_ ? (line->empty() ? ReadResult::kEnd : ReadResult::kLine) : ReadResult::kFailed;
      if (end_) return line->empty() ? ReadResult::kEnd : ReadResult::kLine;
    }
    const char* unit = buffer_.data() + position_;
    line->append(unit, unit_);
    position_ += unit_;
    // Both bytes count in UTF-16: U+300A also has the low byte 0A.
    if (unit[0] == '\n' && (unit_ == 1 || unit[1] == 0)) return ReadResult::kLine;
  }
  return ReadResult::kPiece;
}

}  // namespace websub
