/*
 * Edits the name in place and answers offsets and pointers into that same buffer, so the result
 * holds only while the buffer stays unchanged. Leading spaces go first, then one pass drops quotes
 * and cuts at commas, and last the words behind the destination word are read for options. From
 * "A,B",ZUB,CSET(4) the file part becomes A,B, the destination word starts at 4 and the code set
 * is 4.
 */
#include "print/files/presdispatch/resolved_name.h"

#include <cstring>
#include <vector>

#include "print/files/presdispatch/dispatch_internal.h"

namespace presdispatch {
namespace {

void remove_leading_spaces(char* name, uint32_t& length) {
  size_t end = strnlen(name, length);
  size_t lead = 0;
  while (lead < end && name[lead] == ' ') ++lead;
  if (lead == 0) return;
  std::memmove(name, name + lead, length - lead);
  length -= static_cast<uint32_t>(lead);
  name[length] = '\0';
}

// Removes the quotes of the file part, counts every quote and turns each
// separating comma (outside quotes) into a NUL; answers where each word
// behind one starts, and the number of quotes.
std::vector<size_t> split_words(char* name, uint32_t& length, size_t& quotes) {
  std::vector<size_t> words;
  size_t end = strnlen(name, length);
  size_t at = 0;
  while (at < end) {
    char c = name[at];
    if (c == '"') {
      ++quotes;
      // Quotes are taken out only until the first separating comma; later ones are counted but
      // stay in the text. `at` stands still after a removal because the next character has slid
      // into its place.
      if (words.empty()) {
        std::memmove(name + at, name + at + 1, length - at - 1);
        --length;
        --end;
        name[length] = '\0';
        continue;
      }
    } else if (c == ',' && quotes % 2 == 0) {
      name[at] = '\0';
      words.push_back(at + 1);
    }
    ++at;
  }
  return words;
}

uint8_t code_set_word(const char* word, NameEdit& edit) {
  if (edit.code_set >= 0) return kErrorCodeSet;
  char digit = word[5];
  // A word that ends where the digit should be fails the first test, so word[6] is not read past
  // the NUL.
  if (digit < '0' || digit > '4' || word[6] != ')') return kErrorCodeSet;
  edit.code_set = digit - '0';
  return 0;
}

uint8_t font_word(char* word, NameEdit& edit) {
  if (edit.font != nullptr) return kErrorFont;
  char* name = word + 5;
  if (*name == ')' || *name == '\0') return kErrorFont;
  char* close = std::strchr(name, ')');
  if (close == nullptr) return kErrorFont;
  *close = '\0';
  edit.font = name;
  return 0;
}

}  // namespace

NameEdit edit_resolved_name(char* name, uint32_t& length, bool print_file) {
  NameEdit edit;
  remove_leading_spaces(name, length);
  size_t quotes = 0;
  std::vector<size_t> words = split_words(name, length, quotes);
  if (!words.empty()) edit.word = words.front();
  // Word 0 is the destination whatever it says: F,CSET(2) sets no code set, F,,CSET(2) does.
  for (size_t i = 1; i < words.size() && edit.error == 0; ++i) {
    char* word = name + words[i];
    if (std::strncmp(word, "CSET(", 5) == 0) edit.error = code_set_word(word, edit);
    else if (print_file && std::strncmp(word, "FONT(", 5) == 0) edit.error = font_word(word, edit);
  }
  if (edit.error == 0 && quotes % 2 != 0) edit.error = kErrorQuotes;
  return edit;
}

uint8_t code_set_bits(int digit) {
  switch (digit) {
    case 1: return 0x02;
    case 2: return PSCA_RUN_EBCDIC;
    case 3: return PSCA_RUN_EBCDIC_LATIN;
    case 4: return PSCA_RUN_UTF8;  // Unicode
    default: return 0;
  }
}

}  // namespace presdispatch
