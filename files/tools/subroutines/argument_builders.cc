// The builders of the COBOL file subroutines' command lines: each turns a
// part of a FileSubroutineRecord into one argument in the commands' own
// syntax, so that a command cannot tell a COBOL program's request from a
// typed command line. Letters and digits of the record are read in the
// calling program's code set and written out in ASCII.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

#include "files/tools/services/services.h"
#include "files/tools/subroutines/file_subroutines.h"

namespace filetools {
namespace {

// A larger count in the record is cut to this, which bounds the walk over the key parts.
constexpr int32_t kMaxKeyEntries = 255;

// How the calling program writes its letters and digits.
class ProgramLetters {
 public:
  // The code set is asked for once, so one argument is read by the same rule throughout.
  ProgramLetters() : kind_(ProgramCharacterKind()) {}
  bool unicode() const { return kind_ == kUnicodeProgram; }
  // The ASCII letter or digit a byte stands for: the byte itself, or in an
  // EBCDIC-type program the letter of a known EBCDIC code (else 0).
  char decode(char byte) const {
    if (kind_ != kEbcdicProgram) return byte;
    static constexpr struct {
      unsigned char code;
      char letter;
    } kEbcdic[] = {{0xC9, 'I'}, {0xD9, 'R'}, {0xE2, 'S'}, {0xC6, 'F'}, {0xE5, 'V'}, {0xC5, 'E'},
                   {0xC3, 'C'}, {0xC4, 'D'}, {0xC1, 'A'}, {0xC2, 'B'}, {0xE3, 'T'}};
    // The codes lie above 0x7F, where a signed char would be negative and match none of them.
    auto code = static_cast<unsigned char>(byte);
    // The EBCDIC digits are contiguous: 0xF2 is '2'.
    if (code >= 0xF0 && code <= 0xF9) return static_cast<char>('0' + (code - 0xF0));
    for (const auto& entry : kEbcdic) {
      if (entry.code == code) return entry.letter;
    }
    return '\0';
  }
  // A letter written as the program gave it; in an EBCDIC-type program only
  // one of `known`. A binary zero adds nothing.
  void append_letter(std::string& text, char byte, std::string_view known) const {
    char letter = decode(byte);
    // Codes decode does not know give 0, which is not in `known`, and stop here. For other
    // programs an unexpected letter is passed on as it is.
    if (kind_ == kEbcdicProgram && known.find(letter) == std::string_view::npos) return;
    if (letter != '\0') text += letter;
  }

 private:
  int32_t kind_;
};

// The output must hold kBuilderOutputSize bytes. A longer text is cut to leave room for the
// terminator, and the returned length is that of the cut text.
int32_t deliver(const std::string& text, char* output) {
  size_t length = std::min(text.size(), kBuilderOutputSize - 1);
  std::memcpy(output, text.data(), length);
  output[length] = '\0';
  return static_cast<int32_t>(length);
}

// ",f" or ",v" (nothing for another format), a comma and the length.
void append_format_and_length(std::string& text, const ProgramLetters& letters, char format, uint32_t length) {
  // Both commas are written even without a format, so the length keeps its place: 'F' with 80
  // gives ",f,80", an unknown format ",,80".
  text += ',';
  char letter = letters.decode(format);
  if (letter == 'F') text += 'f';
  else if (letter == 'V') text += 'v';
  text += ',';
  text += std::to_string(length);
}

// Builds one bracketed group per key. Kind 'C' says that the key goes on with the next part and
// 'E' that it ends. Parts C(0,4) and E(10,2) with duplicates 'D' give "(0,4/10,2),D"; a further
// key follows after a semicolon. No parts give an empty text.
std::string key_list(const FileSubroutineRecord* record, const ProgramLetters& letters) {
  std::string text;
  int32_t count = std::min<int32_t>(record->keyPartCount, kMaxKeyEntries);
  bool national = letters.unicode() && record->nationalKeys == 'Y';
  for (int32_t entry = 0; entry < count;) {
    if (!text.empty()) text += ';';
    text += '(';
    // Index of the last part taken into this key; -1 while it has none.
    int32_t last = -1;
    while (entry < count) {
      const SubroutineKeyPart& part = record->keyParts[entry];
      char kind = letters.decode(part.kind);
      // The entry is not consumed here. If the key already has parts, this entry starts the next
      // group.
      if (kind != 'E' && kind != 'C') break;
      if (last >= 0) text += '/';
      text += std::to_string(part.offset) + ',' + std::to_string(part.length);
      if (national) {
        // Written only for a Unicode program with national keys: 1 adds nothing, 2 adds ",N" and
        // other values ",?".
        uint16_t attribute = record->nationalAttributes[entry];
        if (attribute == 2) text += ",N";
        else if (attribute != 1) text += ",?";
      }
      last = entry++;
      if (kind == 'E') break;
    }
    text += ')';
    // An empty key has to step over its entry, or the outer loop would never end. Otherwise the
    // duplicates flag is taken from the key's last part alone.
    if (last < 0) {
      ++entry;  // an entry that neither ends nor continues a key: an empty key
    } else if (letters.decode(record->keyParts[last].duplicates) == 'D') {
      text += ",D";
    }
  }
  return text;
}

const char* sort_type_text(uint16_t type) {
  static constexpr const char* kTypes[] = {"1",  "1B",  "X",  "N",  "9",   "S9",   "9L",  "S9L",
                                           "9T", "S9T", "9LS", "S9LS", "9TS", "S9TS", "9PD", "S9PD",
                                           "9B", "S9B", "9C5", "S9C5", "C1",  "C2"};
  // Types count from 1, so 5 selects "9". Numbers outside 1 to 22 give an empty text, which leaves
  // the type's place in the argument blank.
  return type >= 1 && type <= 22 ? kTypes[type - 1] : "";
}

}  // namespace
}  // namespace filetools

using filetools::deliver;
using filetools::ProgramLetters;

int32_t FU0CSTRIF(const FileSubroutineRecord* record, char* output) {
  int32_t length = 0;
  // Some refusals leave the output untouched, so it must hold an empty string beforehand. A field
  // refused for its contents comes back unchanged, which is why the length is measured on the
  // output and the call's result is not used.
  output[0] = '\0';
  filetools::FieldToFileName(record->inputName, sizeof record->inputName, output,
                             static_cast<int32_t>(kBuilderOutputSize), &length);
  return static_cast<int32_t>(std::strlen(output));
}

int32_t FU0CSTRO(const FileSubroutineRecord* record, char* output) {
  // Zeroed for the same reason as in FU0CSTRIF: a refused call then leaves just "-o".
  char name[kBuilderOutputSize] = {};
  int32_t length = 0;
  filetools::FieldToFileName(record->outputName, sizeof record->outputName, name,
                             static_cast<int32_t>(kBuilderOutputSize), &length);
  return deliver(std::string("-o") + name, output);
}

// Passes the message area's address as a decimal number. It means something only inside this
// process and while the area exists.
int32_t FU0CSTRB(const FileSubroutineRecord* record, char* output) {
  return deliver("-b" + std::to_string(reinterpret_cast<uintptr_t>(record->messageArea)), output);
}

int32_t FU0CSTRE(const FileSubroutineRecord* record, char* output) {
  return deliver(ProgramLetters().decode(record->extend) == 'E' ? "-e" : "", output);
}

// A Unicode program's own code set decides and the record's field is ignored. For others a binary
// zero gives no argument at all, '0' gives "-ksjis", and an unknown code the bare "-k".
int32_t FU0CSTRK(const FileSubroutineRecord* record, char* output) {
  ProgramLetters letters;
  if (record->codeSet == '\0' && !letters.unicode()) return deliver("", output);
  std::string text = "-k";
  if (letters.unicode()) {
    text += filetools::NationalBigEndian() ? "unicode,BE" : "unicode";
  } else {
    switch (letters.decode(record->codeSet)) {
      case '0': text += "sjis"; break;
      case '1': text += "ebcdica"; break;
      case '2': text += "ebcdick"; break;
      default: break;
    }
  }
  return deliver(text, output);
}

// Organization 'S', format 'V' and length 200 give "-iS,v,200". An indexed input is written as
// "-iI" alone, without format and length.
int32_t FU0CSTRI(const FileSubroutineRecord* record, char* output) {
  ProgramLetters letters;
  std::string text = "-i";
  letters.append_letter(text, record->inputOrganization, "IRS");
  if (letters.decode(record->inputOrganization) != 'I') {
    filetools::append_format_and_length(text, letters, record->inputFormat, record->inputRecordLength);
  }
  return deliver(text, output);
}

int32_t FU0CSTRD(const FileSubroutineRecord* record, char* output) {
  ProgramLetters letters;
  std::string text = "-d";
  letters.append_letter(text, record->outputOrganization, "IRS");
  bool indexed = letters.decode(record->outputOrganization) == 'I';
  // Extending an indexed file gives just "-dI". A new one also carries its layout and keys, as in
  // "-dI,f,80,(0,8)".
  if (!(indexed && letters.decode(record->extend) == 'E')) {
    filetools::append_format_and_length(text, letters, record->outputFormat, record->outputRecordLength);
    if (indexed) text += ',' + filetools::key_list(record, letters);
  }
  return deliver(text, output);
}

// The same key list as in FU0CSTRD, but with no option letters in front.
int32_t FU0CSTRDK(const FileSubroutineRecord* record, char* output) {
  return deliver(filetools::key_list(record, ProgramLetters()), output);
}

// Type 5 at offset 0 with length 4 in ascending order gives "-s(9,0,4),A"; further keys follow
// after semicolons. No keys leave the bare "-s".
int32_t FU0CSTRS(const FileSubroutineRecord* record, char* output) {
  ProgramLetters letters;
  std::string text = "-s";
  int32_t count = std::min<int32_t>(record->sortKeyCount, kMaxSortKeys);
  for (int32_t i = 0; i < count; ++i) {
    const SubroutineSortKey& key = record->sortKeys[i];
    if (i > 0) text += ';';
    text += '(';
    text += filetools::sort_type_text(key.type);
    text += ',' + std::to_string(key.offset) + ',' + std::to_string(key.length) + "),";
    letters.append_letter(text, key.order, "AD");
  }
  return deliver(text, output);
}

// Direction 'B' with items '3' of length 10 and '4' of length 5 gives "-cb,c10;t5". The comma
// stands even when the direction is unknown.
int32_t FU0CSTRC(const FileSubroutineRecord* record, char* output) {
  ProgramLetters letters;
  std::string text = "-c";
  char direction = letters.decode(record->conversionDirection);
  if (direction == 'B') text += 'b';
  else if (direction == 'T') text += 't';
  text += ',';
  int32_t count = std::min<int32_t>(record->conversionItemCount, kMaxConversionItems);
  // These kinds have a word of their own only as the single item, and its length is then left out:
  // 'T' with kind '7' gives "-ct,allutf8". Another single kind falls through to the list below.
  if (count == 1) {
    static constexpr struct {
      char kind;
      const char* text;
    } kWhole[] = {{'1', "allchar"}, {'2', "alltxtbin"}, {'6', "allucs2"}, {'7', "allutf8"}};
    char kind = letters.decode(record->conversionItems[0].kind);
    for (const auto& whole : kWhole) {
      if (whole.kind == kind) return deliver(text + whole.text, output);
    }
  }
  for (int32_t i = 0; i < count; ++i) {
    const SubroutineConversionItem& item = record->conversionItems[i];
    if (i > 0) text += ';';
    switch (letters.decode(item.kind)) {
      case '3': text += 'c'; break;
      case '4': text += 't'; break;
      case '5': text += 'k'; break;
      case '8': text += 'u'; break;
      case '9': text += 'f'; break;
      // A kind without a letter adds only its length.
      default: break;
    }
    text += std::to_string(item.length);
  }
  return deliver(text, output);
}
