// The bytes a Python expression writes, for checking text against Python's codecs.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace javabridge_testing {

// `expression` is Python that yields bytes, such as "'\\u65e5'.encode('cp932')".
inline std::string python_bytes(const std::string& expression) {
  std::string command = "python3 -c \"import sys; sys.stdout.buffer.write(" + expression + ")\"";
  FILE* pipe = popen(command.c_str(), "r");
  std::string bytes;
  if (pipe == nullptr) return bytes;
  int c;
  while ((c = fgetc(pipe)) != EOF) bytes.push_back(static_cast<char>(c));
  EXPECT_EQ(pclose(pipe), 0) << command;
  return bytes;
}

}  // namespace javabridge_testing
