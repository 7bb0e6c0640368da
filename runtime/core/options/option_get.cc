// Option queries (function 24) and the process environment (function 12).

#include "platform/os/codepages/code_page.h"
#include "platform/os/processes/environment.h"
#include "runtime/core/options/option_service.h"
#include "runtime/core/text/space_trim.h"

namespace runcore {
namespace {

// The environment is read through a buffer of 2048 units: a name or value
// keeps at most 2047 of them.
constexpr size_t kEnvironmentUnits = 2047;

std::optional<std::u16string> value_of(const OptionEntry* entry) {
  if (entry == nullptr) return std::nullopt;
  return platform::os::utf8_to_utf16(entry->value());
}

std::optional<std::string> table_key(std::u16string_view name, int32_t extra) {
  auto key = platform::os::utf16_to_utf8(name);
  if (!key) return std::nullopt;
  return option_key(*key, (extra & OPTION_EXTRA_FOLD_KEY) != 0);
}

const OptionEntry* run_unit_entry(PCB* pcb, std::u16string_view name, int32_t extra) {
  RCB* rcb = pcb->vector.QTR1GRCB(GRCB_QUERY);
  if (rcb == nullptr || rcb->option_store == nullptr) return nullptr;
  auto key = table_key(name, extra);
  if (!key) return nullptr;
  return find_option(static_cast<OPTION_STORE*>(rcb->option_store), OPTION_TABLE_GLOBAL, *key);
}

const OptionEntry* process_entry(PCB* pcb, std::u16string_view name, int32_t table, int32_t extra) {
  OPTION_STORE* store = process_store(pcb);
  if (store == nullptr) return nullptr;
  auto key = table_key(name, extra);
  if (!key) return nullptr;
  if (table != OPTION_TABLE_METHODS) return find_option(store, table, *key);
  size_t period = key->find('.');
  if (period == std::string::npos) return nullptr;
  return find_method(store, std::string_view(*key).substr(0, period), std::string_view(*key).substr(period + 1));
}

std::optional<std::u16string> environment_option(PCB* pcb, std::u16string_view name, int32_t extra) {
  name = without_trailing_spaces(name.substr(0, kEnvironmentUnits));
  if (name.empty()) return std::nullopt;
  auto key = platform::os::utf16_to_utf8(name);
  if (!key) return std::nullopt;
  auto bytes = platform::os::get_environment(*key);
  if (!bytes) return std::nullopt;
  auto value = platform::os::utf8_to_utf16(*bytes);
  if (!value) return std::nullopt;
  if (value->size() > kEnvironmentUnits) value->resize(kEnvironmentUnits);
  OPTION_STORE* store = process_store(pcb);
  bool keep_quotes = (store != nullptr && store->keep_quotes != 0) || (extra & OPTION_EXTRA_KEEP_QUOTES) != 0;
  if (!keep_quotes && value->size() >= 2 && value->front() == u'"' && value->back() == u'"') {
    *value = value->substr(1, value->size() - 2);
  }
  return value;
}

}  // namespace

std::optional<std::u16string> query_option(PCB* pcb, std::u16string_view name, int32_t mode, int32_t extra) {
  if (name.empty()) return std::nullopt;
  switch (mode) {
    case OPTION_MODE_RUN_UNIT_THEN_ENVIRONMENT: {
      // An empty run-unit value does not hide the environment.
      const OptionEntry* entry = run_unit_entry(pcb, name, extra);
      if (entry != nullptr && entry->value_length > 0) return value_of(entry);
      return environment_option(pcb, name, extra);
    }
    case OPTION_MODE_ENVIRONMENT:
      return environment_option(pcb, name, extra);
    case OPTION_MODE_RUN_UNIT_LENGTH:
      return value_of(run_unit_entry(pcb, name, extra));
    case OPTION_TABLE_ENTRIES:
    case OPTION_TABLE_GLOBAL:
    case OPTION_TABLE_CLASSES:
      return value_of(process_entry(pcb, name, mode, extra));
    case OPTION_TABLE_METHODS: {
      // A method whose library is empty counts as absent.
      const OptionEntry* entry = process_entry(pcb, name, mode, extra);
      return entry != nullptr && entry->value_length > 0 ? value_of(entry) : std::nullopt;
    }
    default:
      return std::nullopt;
  }
}

std::optional<platform::os::EnvironmentVariable> environment_variable(std::u16string_view name,
                                                                      std::u16string_view value) {
  name = without_trailing_spaces(name.substr(0, kEnvironmentUnits));
  value = without_trailing_spaces(value.substr(0, kEnvironmentUnits));
  if (name.empty()) return std::nullopt;
  auto name_bytes = platform::os::utf16_to_utf8(name);
  auto value_bytes = platform::os::utf16_to_utf8(value);
  if (!name_bytes || !value_bytes) return std::nullopt;
  return platform::os::EnvironmentVariable{std::move(*name_bytes), std::move(*value_bytes)};
}

int32_t set_environment_option(std::u16string_view name, std::u16string_view value) {
  auto variable = environment_variable(name, value);
  if (!variable) return -1;
  return platform::os::set_environment(variable->name, variable->value) ? 32767 : -1;
}

}  // namespace runcore
