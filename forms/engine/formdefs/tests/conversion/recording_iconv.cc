// A conversion library that records what it is asked: it copies its input
// to its output unchanged and logs each call, so that the tests see the
// names a handle is opened with, the bytes it is given, when it is reset,
// told that a text ends, or closed. Loaded by the tests in place of the install folder's library.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

namespace {

std::string& log() {
  static std::string text;
  return text;
}

struct Handle {
  int number;
};
int opened = 0;
int last_error = 0;

void log_bytes(const char* bytes, size_t count) {
  static const char kHex[] = "0123456789ABCDEF";
  for (size_t i = 0; i < count; ++i) {
    const auto b = static_cast<uint8_t>(bytes[i]);
    log() += kHex[b >> 4];
    log() += kHex[b & 15];
  }
}

}  // namespace

#define EXPORT extern "C" __attribute__((visibility("default")))

EXPORT void* iconv_open(const char* to, const char* from) {
  log() += "open " + std::string(to) + " " + from + ";";
  return new Handle{++opened};
}

EXPORT size_t iconv(void* handle, const char** in, size_t* in_left, char** out, size_t* out_left) {
  const int number = static_cast<Handle*>(handle)->number;
  if (in == nullptr || *in == nullptr) {
    // With an output, the end of a text.
    log() += (out != nullptr ? "end " : "reset ") + std::to_string(number) + ";";
    return 0;
  }
  log() += "convert " + std::to_string(number) + " ";
  log_bytes(*in, *in_left);
  log() += ";";
  // It refuses the YMK control sequence 0x30 0xC0 whatever it is told.
  size_t count = *in_left < *out_left ? *in_left : *out_left;
  const void* control = memmem(*in, count, "\x30\xC0", 2);
  if (control != nullptr) count = static_cast<size_t>(static_cast<const char*>(control) - *in);
  std::memcpy(*out, *in, count);
  *in += count;
  *out += count;
  *in_left -= count;
  *out_left -= count;
  last_error = control != nullptr ? 50 : 0;
  return control != nullptr ? static_cast<size_t>(-1) : 0;
}

EXPORT int iconv_ext(void*, const void*) { return 0; }
// The partial build leaves this entry out: a library the binding must refuse.
#ifndef RECORDING_ICONV_PARTIAL
EXPORT int iconv_error(void*) { return last_error; }
#endif

EXPORT int iconv_close(void* handle) {
  log() += "close " + std::to_string(static_cast<Handle*>(handle)->number) + ";";
  delete static_cast<Handle*>(handle);
  return 0;
}

// The calls so far; cleared by each read.
EXPORT const char* recording_log() {
  static std::string last;
  last = log();
  log().clear();
  return last.c_str();
}
