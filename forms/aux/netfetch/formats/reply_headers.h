// The header of an HTTP reply as it arrives line by line: the status of the
// final reply (interim 1xx replies are passed over), the raw header text,
// and the values the fetch acts on.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace netfetch {

class ReplyHeaders {
 public:
  // One line as received, with its line end. Returns true when the line
  // ended the header of a final reply.
  bool feed(std::string_view line);
  void restart() { *this = ReplyHeaders(); }

  bool complete() const { return complete_; }
  uint32_t status() const { return status_; }
  // The header text from the status line to the blank line, CRLF line ends.
  const std::string& raw() const { return raw_; }
  // Content-Length as a 32-bit number; nothing when absent or not a number
  // that fits.
  std::optional<uint32_t> content_length() const { return content_length_; }
  std::optional<std::string> location() const { return location_; }

 private:
  void take_field(std::string_view line);

  bool complete_ = false;
  bool in_reply_ = false;
  uint32_t status_ = 0;
  std::string raw_;
  std::optional<uint32_t> content_length_;
  std::optional<std::string> location_;
};

}  // namespace netfetch
