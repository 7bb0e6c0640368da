#include "platform/os/libraries/resources.h"

namespace platform::os {
namespace {

std::optional<std::string> find_text(LibraryHandle library, const char* table_name, uint32_t id) {
  if (library == nullptr) return std::nullopt;
  auto* table = static_cast<const COBPLAT_TEXT_RESOURCE*>(find_symbol(library, table_name));
  if (table == nullptr) return std::nullopt;
  for (; table->text != nullptr; ++table) {
    if (table->id == id) return std::string(table->text);
  }
  return std::nullopt;
}

}  // namespace

bool has_icon(LibraryHandle module, const std::string& name) {
  if (module == nullptr) return false;
  auto* table = static_cast<const char* const*>(find_symbol(module, "cobplat_icon_table"));
  for (; table != nullptr && *table != nullptr; ++table) {
    if (name == *table) return true;
  }
  return false;
}

std::optional<std::string> load_string(LibraryHandle library, uint32_t id) {
  return find_text(library, "cobplat_string_table", id);
}

std::optional<std::string> load_message_text(LibraryHandle library, uint32_t id) {
  return find_text(library, "cobplat_message_table", id);
}

std::optional<uint32_t> load_data_word(LibraryHandle library, std::string_view name) {
  if (library == nullptr) return std::nullopt;
  auto* table = static_cast<const COBPLAT_DATA_RESOURCE*>(find_symbol(library, "cobplat_data_table"));
  if (table == nullptr) return std::nullopt;
  for (; table->name != nullptr; ++table) {
    if (name == table->name) return table->word;
  }
  return std::nullopt;
}

std::optional<std::string> load_product_version(LibraryHandle library) {
  if (library == nullptr) return std::nullopt;
  // The library's own text only: a library it depends on may have another.
  auto* text = static_cast<const char*>(find_own_symbol(library, "cobplat_product_version"));
  if (text == nullptr) return std::nullopt;
  return std::string(text);
}

}  // namespace platform::os
