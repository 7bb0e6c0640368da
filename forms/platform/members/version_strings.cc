/*
 * Finds version strings in an ELF image, turns them into a flat block and answers path queries on
 * that block. The data goes from version_section to version_strings to version_block, and
 * version_value later reads what version_block wrote. The last two share BlockHead and the layout
 * of the texts after it, so a change to either must be made on both sides. The section view and
 * the query results point into the caller's memory, so they must not outlive it.
 */
#include "forms/platform/members/version_strings.h"

#include <strings.h>

#include <cstdio>
#include <cstring>

namespace printplatform {
namespace {

constexpr char kSectionName[] = ".cobplat_version";
constexpr char kBlockMagic[4] = {'C', 'V', 'E', 'R'};
constexpr uint32_t kFixedSignature = 0xFEEF04BD;

// Testing the offset first keeps the subtraction from wrapping, and subtracting instead of adding
// keeps a huge offset from overflowing. memcpy allows values at unaligned offsets.
template <typename Value>
bool read_at(std::string_view bytes, uint64_t offset, Value& value) {
  if (offset > bytes.size() || bytes.size() - offset < sizeof(Value)) return false;
  memcpy(&value, bytes.data() + offset, sizeof(Value));
  return true;
}

struct FixedInfo {  // VS_FIXEDFILEINFO
  uint32_t signature;
  uint32_t struct_version;
  uint32_t file_version_ms;
  uint32_t file_version_ls;
  uint32_t product_version_ms;
  uint32_t product_version_ls;
  uint32_t flags_mask;
  uint32_t flags;
  uint32_t os;
  uint32_t type;
  uint32_t subtype;
  uint32_t date_ms;
  uint32_t date_ls;
};
// version_value reports this length as a literal 52, so the struct must keep its thirteen 32-bit
// fields without padding.
static_assert(sizeof(FixedInfo) == 52);

// Takes 64 bytes: 4 + 4 + 52 + 2 + 2. `language` and `code_page` must stay adjacent and in this
// order, because the translation query returns them as one 4-byte value.
struct BlockHead {
  char magic[4];
  uint32_t size;
  FixedInfo fixed;
  uint16_t language;
  uint16_t code_page;
};

// "a.b.c.d" as the two words of a fixed version.
void version_words(const std::string& text, uint32_t& high, uint32_t& low) {
  // Parts that sscanf does not reach stay 0, so "1.2" gives high 0x00010002 and low 0. Each part
  // is cut to 16 bits.
  unsigned parts[4] = {};
  sscanf(text.c_str(), "%u.%u.%u.%u", &parts[0], &parts[1], &parts[2], &parts[3]);
  high = ((parts[0] & 0xFFFF) << 16) | (parts[1] & 0xFFFF);
  low = ((parts[2] & 0xFFFF) << 16) | (parts[3] & 0xFFFF);
}

}  // namespace

std::optional<std::string_view> version_section(std::string_view elf) {
  // The ELF header's fields this needs (64-bit little-endian layout).
  if (elf.size() < 64 || elf.substr(0, 4) != "\x7f" "ELF" || elf[4] != 2 || elf[5] != 1) return std::nullopt;
  uint64_t sections = 0;
  uint16_t entry_size = 0, count = 0, names_index = 0;
  // The names index must lie within the table, and an entry must be at least as long as a 64-bit
  // section header, before any header is read.
  if (!read_at(elf, 0x28, sections) || !read_at(elf, 0x3A, entry_size) || !read_at(elf, 0x3C, count) ||
      !read_at(elf, 0x3E, names_index) || entry_size < 64 || names_index >= count) {
    return std::nullopt;
  }
  // Reads one section header and succeeds only if the section's contents lie wholly inside the
  // image, which makes the later substr calls valid. The comparison with `sections` catches an
  // address that wrapped round.
  auto header = [&](uint16_t index, uint32_t& name, uint64_t& offset, uint64_t& size) {
    const uint64_t at = sections + static_cast<uint64_t>(index) * entry_size;
    return at >= sections && read_at(elf, at, name) && read_at(elf, at + 0x18, offset) && read_at(elf, at + 0x20, size) &&
           offset <= elf.size() && size <= elf.size() - offset;
  };
  uint32_t ignored = 0;
  uint64_t names_offset = 0, names_size = 0;
  if (!header(names_index, ignored, names_offset, names_size)) return std::nullopt;
  const std::string_view names = elf.substr(names_offset, names_size);
  for (uint16_t index = 0; index < count; ++index) {
    uint32_t name = 0;
    uint64_t offset = 0, size = 0;
    if (!header(index, name, offset, size)) return std::nullopt;
    // The compared length includes the terminating NUL, so a longer name that merely starts the
    // same way does not match. The size test comes first because substr throws on an offset past
    // the end.
    if (name < names.size() && names.substr(name).substr(0, sizeof kSectionName) ==
                                   std::string_view(kSectionName, sizeof kSectionName)) {
      return elf.substr(offset, size);
    }
  }
  return std::nullopt;
}

// The section is a run of NUL-terminated names and values in turn. A name without a complete value
// ends the parsing, so the extra NUL that closes a string literal adds no entry; pairs with an
// empty name are skipped.
VersionStrings version_strings(std::string_view section) {
  VersionStrings strings;
  while (!section.empty()) {
    const size_t name_end = section.find('\0');
    if (name_end == std::string_view::npos) break;
    const std::string_view rest = section.substr(name_end + 1);
    const size_t value_end = rest.find('\0');
    if (value_end == std::string_view::npos) break;
    if (name_end > 0) strings.emplace_back(std::string(section.substr(0, name_end)), std::string(rest.substr(0, value_end)));
    section = rest.substr(value_end + 1);
  }
  return strings;
}

std::string version_block(const VersionStrings& strings, uint16_t language, uint16_t code_page) {
  BlockHead head{};
  memcpy(head.magic, kBlockMagic, sizeof kBlockMagic);
  head.fixed.signature = kFixedSignature;
  head.fixed.struct_version = 0x00010000;
  head.fixed.os = 0x00040004;  // VOS_NT_WINDOWS32
  head.fixed.type = 2;         // VFT_DLL
  head.language = language;
  head.code_page = code_page;
  std::string texts;
  for (const auto& [name, value] : strings) {
    if (name == "FileVersion") version_words(value, head.fixed.file_version_ms, head.fixed.file_version_ls);
    if (name == "ProductVersion") version_words(value, head.fixed.product_version_ms, head.fixed.product_version_ls);
    texts += name + '\0' + value + '\0';
  }
  // Counts the head as well as the texts; version_value uses it to tell where the texts end.
  head.size = static_cast<uint32_t>(sizeof head + texts.size());
  std::string block(reinterpret_cast<const char*>(&head), sizeof head);
  return block + texts;
}

std::optional<std::pair<const void*, uint32_t>> version_value(const void* block, std::string_view path) {
  if (block == nullptr) return std::nullopt;
  BlockHead head;
  // Copied out so the caller's block needs no particular alignment. The caller must provide at
  // least 64 readable bytes, as the head is read before its magic is checked.
  memcpy(&head, block, sizeof head);
  if (memcmp(head.magic, kBlockMagic, sizeof kBlockMagic) != 0 || head.size < sizeof head) return std::nullopt;
  const auto* base = static_cast<const char*>(block);
  if (path == "\\") return std::make_pair(static_cast<const void*>(base + offsetof(BlockHead, fixed)), uint32_t{52});
  if (path.size() == 24 && strncasecmp(path.data(), "\\VarFileInfo\\Translation", 24) == 0) {
    return std::make_pair(static_cast<const void*>(base + offsetof(BlockHead, language)), uint32_t{4});
  }
  char prefix[32];
  // For language 0x0411 and code page 932 the prefix is \StringFileInfo\041103a4\, so strings are
  // found only under the block's own language and code page.
  snprintf(prefix, sizeof prefix, "\\StringFileInfo\\%04x%04x\\", head.language, head.code_page);
  const size_t prefix_length = strlen(prefix);
  // The prefix is compared without regard to case, but the name after it must match exactly and
  // must not be empty.
  if (path.size() <= prefix_length || strncasecmp(path.data(), prefix, prefix_length) != 0) return std::nullopt;
  const std::string_view name = path.substr(prefix_length);
  std::string_view texts(base + sizeof head, head.size - sizeof head);
  while (!texts.empty()) {
    const size_t name_end = texts.find('\0');
    if (name_end == std::string_view::npos) break;
    const size_t value_end = texts.find('\0', name_end + 1);
    if (value_end == std::string_view::npos) break;
    if (texts.substr(0, name_end) == name) {
      return std::make_pair(static_cast<const void*>(texts.data() + name_end + 1),
                            static_cast<uint32_t>(value_end - name_end));
    }
    texts = texts.substr(value_end + 1);
  }
  return std::nullopt;
}

}  // namespace printplatform
