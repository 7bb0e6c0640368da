/*
 * Turns the text of a store file into a StoreImage and back. decode_store cuts the text into lines
 * and feeds them in order to a Decoder, which adds each one to the section opened last;
 * encode_store walks the image in that same order. The append_ functions write the forms that the
 * take_ and parse_ functions read, so a change on one side needs its counterpart on the other. A
 * take_ function that gets its view by reference removes what it read from the front, which lets
 * callers chain such calls on one view.
 */
#include "platform/os/settings/registry_format.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <set>

namespace platform::os {
namespace {

constexpr char kHexDigits[] = "0123456789abcdef";

void append_hex_byte(std::string& out, unsigned char byte) {
  out += kHexDigits[byte >> 4];
  out += kHexDigits[byte & 0x0F];
}

// Both letter cases are read though only lower case is written, so hex typed in upper case parses
// too; -1 marks any other character.
int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Two hex digits at the front of `text` as one byte.
bool take_hex_byte(std::string_view& text, char& byte) {
  if (text.size() < 2) return false;
  int high = hex_value(text[0]), low = hex_value(text[1]);
  // Nothing is removed until both digits are known to be good, so a failure leaves `text` and
  // `byte` as they were.
  if (high < 0 || low < 0) return false;
  byte = static_cast<char>(high << 4 | low);
  text.remove_prefix(2);
  return true;
}

// The parameter is unsigned because a byte from 0x80 up would be negative, and so below 0x20,
// where char is signed; callers that hold a char cast it first.
bool control_byte(unsigned char c) { return c < 0x20 || c == 0x7F; }

// ---- Encoding ------------------------------------------------------------

// Key names may hold any byte but NUL and "\"; control bytes and "%" are
// written as %HH so that a header stays one printable line.
void append_key_path(std::string& out, const KeyPath& path) {
  for (size_t i = 0; i < path.size(); ++i) {
    if (i != 0) out += '\\';
    for (unsigned char c : path[i]) {
      if (control_byte(c) || c == '%') {
        out += '%';
        append_hex_byte(out, c);
      } else {
        out += static_cast<char>(c);
      }
    }
  }
}

// Text in double quotes: "\" and the quote are escaped with "\", control
// bytes written as \xHH; other bytes (the ANSI code page's) are left as they
// are, so that a text reads in an editor set to that code page.
void append_quoted(std::string& out, std::string_view text) {
  out += '"';
  for (unsigned char c : text) {
    if (c == '\\' || c == '"') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (control_byte(c)) {
      out += "\\x";
      append_hex_byte(out, c);
    } else {
      out += static_cast<char>(c);
    }
  }
  out += '"';
}

// True for one text followed by its one NUL.
bool terminated_text(std::string_view data) {
  // The first NUL must also be the last byte: "a\0" passes, while "a" and "a\0b\0" do not.
  return !data.empty() && data.back() == '\0' && data.find('\0') == data.size() - 1;
}

// The texts of a multi-string: non-empty texts each ending in NUL, then one
// more NUL ("\0" alone is the empty list). Nothing when `data` is not one.
std::optional<std::vector<std::string_view>> multi_string_texts(std::string_view data) {
  if (data.empty() || data.back() != '\0') return std::nullopt;
  std::vector<std::string_view> texts;
  if (data.size() == 1) return texts;
  if (data.size() < 3 || data[data.size() - 2] != '\0') return std::nullopt;
  // Drops the last text's NUL and the closing one, so "a\0b\0\0" leaves "a\0b", which splits at
  // its one NUL into "a" and "b".
  std::string_view body = data.substr(0, data.size() - 2);
  while (true) {
    auto end = body.find('\0');
    std::string_view text = body.substr(0, end);
    // An empty text, as in "a\0\0b\0\0", has no quoted form that parse_multi_string accepts, so
    // such data goes to the hex form instead.
    if (text.empty()) return std::nullopt;
    texts.push_back(text);
    if (end == std::string_view::npos) return texts;
    body.remove_prefix(end + 1);
  }
}

void append_hex_bytes(std::string& out, std::string_view data) {
  for (unsigned char c : data) append_hex_byte(out, c);
}

// A named form is used only when reading it back gives the same bytes; everything else falls
// through to hex at the end. A kValueNumber of the two bytes 01 02, for example, becomes
// hex(4):0102.
void append_value_data(std::string& out, const StoredValue& value) {
  std::string_view data = value.data;
  if ((value.type == kValueString || value.type == kValueExpandString) && terminated_text(data)) {
    out += value.type == kValueString ? "sz:" : "expand_sz:";
    append_quoted(out, data.substr(0, data.size() - 1));
    return;
  }
  if (value.type == kValueMultiString) {
    if (auto texts = multi_string_texts(data)) {
      out += "multi_sz:";
      for (size_t i = 0; i < texts->size(); ++i) {
        if (i != 0) out += ',';
        append_quoted(out, (*texts)[i]);
      }
      return;
    }
  }
  if (value.type == kValueNumber && data.size() == 4) {
    uint32_t number = 0;
    // Starts at the highest byte, as the data is little-endian: 01 02 00 00 becomes
    // dword:00000201. Without the cast, a byte from 0x80 up could be sign-extended and overwrite
    // the bits above it.
    for (int i = 3; i >= 0; --i) number = number << 8 | static_cast<unsigned char>(data[i]);
    char text[16];
    std::snprintf(text, sizeof text, "dword:%08x", number);
    out += text;
    return;
  }
  if (value.type == kValueBinary) {
    out += "hex:";
  } else {
    out += "hex(" + std::to_string(value.type) + "):";
  }
  append_hex_bytes(out, data);
}

void append_value_line(std::string& out, const StoredValue& value) {
  append_quoted(out, value.name);
  out += '=';
  append_value_data(out, value);
}

// ---- Decoding ------------------------------------------------------------

bool take_prefix(std::string_view& text, std::string_view prefix) {
  if (text.substr(0, prefix.size()) != prefix) return false;
  text.remove_prefix(prefix.size());
  return true;
}

// On success `text` stands just past the closing quote, so the caller can go on with "=" or ",".
// On failure both arguments may be partly used, and callers give up the whole line.
bool take_quoted(std::string_view& text, std::string& out) {
  out.clear();
  if (!take_prefix(text, "\"")) return false;
  while (!text.empty()) {
    char c = text.front();
    text.remove_prefix(1);
    if (c == '"') return true;
    // A raw control byte is refused, so a tab inside the quotes has to be spelled \x09.
    if (control_byte(static_cast<unsigned char>(c))) return false;
    if (c != '\\') {
      out += c;
      continue;
    }
    if (text.empty()) return false;
    char escaped = text.front();
    text.remove_prefix(1);
    if (escaped == '\\' || escaped == '"') {
      out += escaped;
    } else if (escaped == 'x') {
      char byte = 0;
      // Takes exactly two digits: \x414 reads as "A" followed by "4".
      if (!take_hex_byte(text, byte)) return false;
      out += byte;
    } else {
      return false;
    }
  }
  return false;
}

bool take_hex_bytes(std::string_view text, std::string& data) {
  data.clear();
  if (text.size() % 2 != 0) return false;
  while (!text.empty()) {
    char byte = 0;
    if (!take_hex_byte(text, byte)) return false;
    data += byte;
  }
  return true;
}

bool parse_number(std::string_view text, std::string& data) {
  // Eight digits fill 32 bits, so the shift below cannot lose any. Fewer are accepted: "1f" gives
  // the bytes 1f 00 00 00.
  if (text.empty() || text.size() > 8) return false;
  uint32_t number = 0;
  for (char c : text) {
    int digit = hex_value(c);
    if (digit < 0) return false;
    number = number << 4 | static_cast<uint32_t>(digit);
  }
  data.clear();
  for (int i = 0; i < 4; ++i) data += static_cast<char>(number >> (8 * i) & 0xFF);
  return true;
}

bool parse_multi_string(std::string_view text, std::string& data) {
  data.clear();
  std::string item;
  while (!text.empty()) {
    // Each item adds at least its NUL, so non-empty `data` means that an item came before and a
    // comma must follow it. A trailing comma fails, because take_quoted then finds no quote.
    if (!data.empty() && !take_prefix(text, ",")) return false;
    // An empty item, or one with a NUL written as \x00, would move the places where readers split
    // the list.
    if (!take_quoted(text, item) || item.empty() || item.find('\0') != std::string::npos) return false;
    data += item;
    data += '\0';
  }
  // Ends the list; with no items at all this single NUL is the empty list.
  data += '\0';
  return true;
}

bool parse_text(std::string_view text, std::string& data) {
  // Text left over after the closing quote fails the line. The NUL added below is the one
  // append_value_data left out.
  if (!take_quoted(text, data) || !text.empty()) return false;
  data += '\0';
  return true;
}

bool parse_type_number(std::string_view& text, uint32_t& type) {
  auto close = text.find("):");
  if (close == std::string_view::npos || close == 0) return false;
  auto [end, error] = std::from_chars(text.data(), text.data() + close, type);
  // The decimal number must reach exactly to the ")": "1x" stops early and a number beyond 32 bits
  // sets an error, so both are refused.
  if (error != std::errc() || end != text.data() + close) return false;
  text.remove_prefix(close + 2);
  return true;
}

// The written forms of value data, by the word before the colon.
struct DataForm {
  std::string_view prefix;
  uint32_t type;
  bool (*parse)(std::string_view text, std::string& data);
};

// No prefix here begins another one or "hex(", so the order of the entries does not matter.
constexpr DataForm kDataForms[] = {
    {"sz:", kValueString, parse_text},
    {"expand_sz:", kValueExpandString, parse_text},
    {"multi_sz:", kValueMultiString, parse_multi_string},
    {"dword:", kValueNumber, parse_number},
    {"hex:", kValueBinary, take_hex_bytes},
};

bool parse_value_data(std::string_view text, StoredValue& value) {
  for (const auto& form : kDataForms) {
    if (take_prefix(text, form.prefix)) {
      value.type = form.type;
      // The first matching prefix decides; when its parser fails, no other form is tried.
      return form.parse(text, value.data);
    }
  }
  return take_prefix(text, "hex(") && parse_type_number(text, value.type) && take_hex_bytes(text, value.data);
}

std::optional<StoredValue> parse_value_line(std::string_view line) {
  StoredValue value;
  // Prefixes are compared exactly, so blanks around the "=" make the line fail and stay kept text.
  if (!take_quoted(line, value.name) || !take_prefix(line, "=")) return std::nullopt;
  if (!parse_value_data(line, value)) return std::nullopt;
  return value;
}

std::optional<KeyPath> parse_header(std::string_view line) {
  // "[]" passes and gives the empty path, which is the root itself.
  if (line.size() < 2 || line.front() != '[' || line.back() != ']') return std::nullopt;
  std::string_view inner = line.substr(1, line.size() - 2);
  std::string text;
  while (!inner.empty()) {
    char c = inner.front();
    inner.remove_prefix(1);
    if (control_byte(static_cast<unsigned char>(c))) return std::nullopt;
    // On success `c` is replaced by the decoded byte, so %25 adds "%". A decoded NUL gets past
    // this loop but is refused by split_key_path.
    if (c == '%' && !take_hex_byte(inner, c)) return std::nullopt;
    text += c;
  }
  KeyPath path;
  if (!split_key_path(text, path)) return std::nullopt;
  if (!text.empty() && text.back() == '\\') return std::nullopt;  // one spelling per key
  return path;
}

// The line without the blanks around it and the carriage return an editor
// may add.
std::string_view meaningful_part(std::string_view line) {
  auto begin = line.find_first_not_of(" \t\r");
  // A line of blanks only has to leave here, since substr would throw when given npos.
  if (begin == std::string_view::npos) return {};
  return line.substr(begin, line.find_last_not_of(" \t\r") - begin + 1);
}

bool comment_or_blank(std::string_view meaningful) {
  return meaningful.empty() || meaningful.front() == ';' || meaningful.front() == '#';
}

// The last entry of image_.keys is the open section, and until there is one, lines go to the
// preamble. take() moves the image out, so it must be the last call.
class Decoder {
 public:
  explicit Decoder(std::vector<DecodeProblem>* problems) : problems_(problems) {}

  void line(std::string_view text) {
    ++line_number_;
    std::string_view meaningful = meaningful_part(text);
    // Checked before anything else, so a "[" line also ends a section whose own header was bad.
    if (!meaningful.empty() && meaningful.front() == '[') return header(text, meaningful);
    if (image_.keys.empty()) {
      if (!comment_or_blank(meaningful)) problem(text);
      image_.preamble.emplace_back(text);
      return;
    }
    StoredKey& key = image_.keys.back();
    SectionLine kept;
    // Lines of an unreachable section are neither parsed nor reported; the problem noted for its
    // header stands for all of them.
    if (key.reachable && !comment_or_blank(meaningful)) {
      kept.value = parse_value_line(meaningful);
      // The first value of a name wins: after "Path", a line for "PATH" is kept as text, so a key
      // never holds two parsed values of one name.
      if (!kept.value || holds_value(key, kept.value->name)) {
        kept.value.reset();
        problem(text);
      }
    }
    // Keeps the raw line with its outer blanks and carriage return, not the trimmed part that was
    // parsed.
    if (!kept.value) kept.kept_text = text;
    key.lines.push_back(std::move(kept));
  }

  StoreImage take() { return std::move(image_); }

 private:
  void header(std::string_view text, std::string_view meaningful) {
    StoredKey key;
    auto path = parse_header(meaningful);
    // insert both tests and records the path, and runs only for a header that parsed: [software]
    // after [SOFTWARE] gives false here.
    if (path && known_paths_.insert(folded_key_path(*path)).second) {
      key.path = std::move(*path);
    } else {
      key.reachable = false;
      key.kept_header = text;
      problem(text);
    }
    image_.keys.push_back(std::move(key));
  }

  static bool holds_value(const StoredKey& key, std::string_view name) {
    return std::any_of(key.lines.begin(), key.lines.end(), [&](const SectionLine& line) {
      return line.value && same_name(line.value->name, name);
    });
  }

  void problem(std::string_view text) {
    if (problems_ != nullptr) problems_->push_back({line_number_, std::string(text)});
  }

  std::vector<DecodeProblem>* problems_;
  StoreImage image_;
  std::set<std::string> known_paths_;  // of the reachable keys, folded
  size_t line_number_ = 0;
};

}  // namespace

StoreImage decode_store(std::string_view text, std::vector<DecodeProblem>* problems) {
  Decoder decoder(problems);
  // A final newline leaves an empty view and ends the loop, so "a\nb" and "a\nb\n" both give two
  // lines.
  while (!text.empty()) {
    auto end = text.find('\n');
    decoder.line(text.substr(0, end));
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
  return decoder.take();
}

// Every line gets a newline, even a last one that was read without it. Parsed headers and values
// are written anew from their fields, so blanks around them are not carried over.
std::string encode_store(const StoreImage& image) {
  std::string out;
  for (const auto& line : image.preamble) out += line + '\n';
  for (const auto& key : image.keys) {
    if (key.reachable) {
      out += '[';
      append_key_path(out, key.path);
      out += "]\n";
    } else {
      out += key.kept_header + '\n';
    }
    for (const auto& line : key.lines) {
      if (line.value) append_value_line(out, *line.value);
      else out += line.kept_text;
      out += '\n';
    }
  }
  return out;
}

}  // namespace platform::os
