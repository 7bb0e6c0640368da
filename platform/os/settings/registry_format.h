// The text form of one root of the settings store: a file a user can read and
// edit, encoded and decoded here and nowhere else
// (docs/architecture/registry.md describes it for users).
//
//   ; comment
//   [SOFTWARE\Karnell\COBOL]
//   "EnvSetWindow"=dword:00000001
//   "Path"=sz:"C:\\Karnell\\"
//   "Paths"=multi_sz:"a","b"
//   "Blob"=hex:00ff10
//   "Odd"=hex(1):616263
//
// Values keep the bytes their writer gave, byte for byte: a string is written
// as text only when its bytes are text with one terminating NUL (the form
// writers use); any other bytes, of any type, are written as hex(type).
//
// Decoding never guesses. A line that does not parse, or a value name that a
// key already holds, is kept as it was read and reported as a problem; a key
// header that does not parse, or that repeats an earlier key, makes its whole
// section kept text. Kept text is written back unchanged when the file is
// rewritten, so that a change elsewhere never drops what a user typed.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/os/settings/registry_names.h"
#include "platform/os/settings/registry_types.h"

namespace platform::os {

struct StoredValue {
  std::string name;
  uint32_t type = kValueNone;  // a ValueType, or any other number a writer gave
  std::string data;    // the bytes as written
};

// One line of a key's section: a value, or text kept as it was read (blank
// lines, comments, lines that do not parse).
struct SectionLine {
  std::optional<StoredValue> value;
  std::string kept_text;
};

struct StoredKey {
  KeyPath path;                  // names from the root, as created; empty for the root itself
  bool reachable = true;         // false: the header did not parse, the section is kept text
  std::string kept_header;       // the header line of an unreachable section
  std::vector<SectionLine> lines;
};

struct StoreImage {
  std::vector<std::string> preamble;  // lines before the first key header
  std::vector<StoredKey> keys;        // in file order
};

// A line that decoding kept as text: its number from 1 and its text.
struct DecodeProblem {
  size_t line_number;
  std::string text;
};

StoreImage decode_store(std::string_view text, std::vector<DecodeProblem>* problems);
std::string encode_store(const StoreImage& image);

}  // namespace platform::os
