#include "web/request/url_coding.h"

namespace websub {
namespace {

int half_of(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return 0;
}

bool copied(unsigned char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '*' || c == '-' ||
         c == '.' || c == '_';
}

}  // namespace

void WBSUB_URL_DECODE(std::string_view text, std::string* output) {
  output->reserve(output->size() + text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c == '+') {
      output->push_back(' ');
    } else if (c == '%' && text.size() - i >= 3) {
      output->push_back(static_cast<char>(half_of(text[i + 1]) * 16 + half_of(text[i + 2])));
      i += 2;
    } else {
      output->push_back(c);
    }
  }
}

void WBSUB_URL_ENCODE(std::string_view bytes, std::string* output) {
  static const char kHex[] = "0123456789ABCDEF";
  output->reserve(output->size() + bytes.size() * 3);
  for (char c : bytes) {
    auto byte = static_cast<unsigned char>(c);
    if (byte == ' ') {
      output->push_back('+');
    } else if (copied(byte)) {
      output->push_back(c);
    } else {
      output->push_back('%');
      output->push_back(kHex[byte >> 4]);
      output->push_back(kHex[byte & 15]);
    }
  }
}

}  // namespace websub
