// The line reader of a template: the open file, a read buffer of 4,096
// units (bytes, or 16-bit units of a UTF-16 template) refilled with one
// read, and the line or the piece of a longer line it hands out.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/os/files/file.h"

namespace websub {

enum class ReadResult { kLine, kPiece, kEnd, kFailed };

class TemplateReader {
 public:
  TemplateReader(platform::os::FileHandle file, bool utf16);
  // The next line up to and including its line feed (a last line without
  // one is a line too), or a piece when the line buffer is full first
  // (1,024 bytes, or 512 units). A UTF-16 read of an odd byte count fails.
  ReadResult read_line(std::string* line);

 private:
  bool refill();

  platform::os::FileHandle file_;
  size_t unit_;
  std::vector<char> buffer_;
  size_t position_ = 0;
  size_t fill_ = 0;
  bool end_ = false;
};

}  // namespace websub
