// Helpers of the profile document tests: files made from bytes, read back
// whole, and documents opened with a check.
#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "platform/profile/profile_document.h"
#include "testing/temp_dir.h"

namespace profile_testing {

// Widens byte by byte, so it is right for ASCII alone: a UTF-8 character of two bytes would become
// two units.
inline std::u16string wide(const std::string& ascii) { return std::u16string(ascii.begin(), ascii.end()); }

// Replaces earlier content. The temporary stream closes at the end of the statement, so the bytes
// can be read on return.
inline void put_bytes(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

// A file that cannot be opened gives an empty string, the same as an empty file.
inline std::string bytes_of(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream all;
  all << in.rdbuf();
  return all.str();
}

// Returns null after a failed open, because EXPECT does not stop the test.
inline std::unique_ptr<platform::profile::ProfileDocument> open_ok(const std::string& path) {
  std::unique_ptr<platform::profile::ProfileDocument> document;
  uint32_t code_page = 99;
  EXPECT_EQ(platform::profile::ProfileOpen(wide(path), document, code_page), platform::profile::kOk) << path;
  return document;
}

// Values beyond 255 characters come back cut, as the buffer also holds the NUL.
inline std::string get(const platform::profile::ProfileDocument* document, const std::string& section,
                       const std::string& key, const char16_t* default_value = u"<default>") {
  char16_t buffer[256];
  uint32_t count = platform::profile::ProfileGetString(document, wide(section), wide(key), default_value, buffer, 256);
  std::u16string value(buffer, count);
  return std::string(value.begin(), value.end());
}

}  // namespace profile_testing
