#include "print/files/gdi/write/ansi_units.h"

#include <array>

#include "platform/os/codepages/code_page.h"
#include "platform/os/codepages/lead_bytes.h"

namespace printfiles {
namespace {

// A character of the code page as UTF-16: "?" when it has none.
std::u16string character_of(std::string_view bytes) {
  auto converted = platform::os::ansi_to_utf16(bytes);
  return converted && !converted->empty() ? *converted : std::u16string(1, u'?');
}

// What each byte is in one code page: a lead byte, or the character it
// stands for alone.
class ByteTable {
 public:
  // The table of the code page in force, made again when it changed.
  [[gnu::noinline]] static const ByteTable& current() {
    thread_local ByteTable table;
    unsigned page = printfiles::ansi_code_page_in_force();
    if (!table.made_ || table.page_ != page) table.make(page);
    return table;
  }
  bool lead(unsigned char byte) const { return lead_[byte]; }
  const std::u16string& single(unsigned char byte) const { return single_[byte]; }
  // The one UTF-16 unit of a byte that is no lead byte and stands for a
  // character of one unit; 0 for the others.
  char16_t unit(unsigned char byte) const { return unit_[byte]; }

 private:
  void make(unsigned page) {
    for (unsigned b = 0; b < 256; ++b) {
      char byte = static_cast<char>(b);
      lead_[b] = platform::os::ansi_lead_byte(static_cast<unsigned char>(b));
      single_[b] = character_of(std::string_view(&byte, 1));
      unit_[b] = !lead_[b] && single_[b].size() == 1 && single_[b][0] != 0 ? single_[b][0] : 0;
    }
    page_ = page;
    made_ = true;
  }
  bool made_ = false;
  unsigned page_ = 0;
  std::array<bool, 256> lead_{};
  std::array<std::u16string, 256> single_;
  std::array<char16_t, 256> unit_{};
};

// The page of the WRITE running on this thread; 0 outside one.
thread_local unsigned write_code_page = 0;

}  // namespace

unsigned ansi_code_page_in_force() { return write_code_page != 0 ? write_code_page : platform::os::ansi_code_page(); }

WriteCodePage::WriteCodePage() : outer_(write_code_page) { write_code_page = platform::os::ansi_code_page(); }

WriteCodePage::~WriteCodePage() { write_code_page = outer_; }

void ansi_units(std::string_view bytes, const int32_t* byte_advances, std::u16string& units,
                std::vector<int32_t>& unit_advances) {
  // The thread's table is looked up once: each look is a call in a shared
  // library.
  const ByteTable* table = &ByteTable::current();
  // Bytes of one unit each are stored in place; from the first other byte
  // (a lead byte, a character of two units or none) on, units are appended.
  units.resize(bytes.size());
  unit_advances.resize(bytes.size());
  size_t i = 0;
  for (; i < bytes.size(); ++i) {
    char16_t unit = table->unit(static_cast<unsigned char>(bytes[i]));
    if (unit == 0) break;
    units[i] = unit;
    unit_advances[i] = byte_advances[i];
  }
  units.resize(i);
  unit_advances.resize(i);
  std::u16string pair_character;
  while (i < bytes.size()) {
    auto first = static_cast<unsigned char>(bytes[i]);
    bool pair = table->lead(first) && i + 1 < bytes.size();
    int32_t advance = byte_advances[i] + (pair ? byte_advances[i + 1] : 0);
    if (pair) pair_character = character_of(bytes.substr(i, 2));
    const std::u16string& character = pair ? pair_character : table->single(first);
    if (character.size() == 1) {
      units.push_back(character[0]);
      unit_advances.push_back(advance);
    } else {
      units.append(character);
      unit_advances.push_back(advance);
      unit_advances.resize(units.size(), 0);
    }
    i += pair ? 2 : 1;
  }
}

}  // namespace printfiles
