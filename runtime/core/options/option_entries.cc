// The runtime option service's entries: QTR1AENV (names and values in ANSI)
// and QTR1AENW (in UTF-16). The table functions (44, 60, 70, 84) take the
// store's own form, UTF-8, and convert nothing.

#include <algorithm>
#include <cstring>

#include "platform/os/codepages/code_page.h"
#include "runtime/core/options/option_service.h"
#include "runtime/core/options/option_sources.h"

namespace runcore {
namespace {

constexpr size_t kClassNameUnits = 256;

enum class TextForm { kAnsi, kWide };

// A caller's text of `length` bytes in its form, as UTF-16.
std::optional<std::u16string> decoded(TextForm form, const void* text, int32_t length) {
  if (text == nullptr || length < 1) return std::u16string();
  if (form == TextForm::kWide) {
    return std::u16string(static_cast<const char16_t*>(text), static_cast<size_t>(length) / 2);
  }
  return platform::os::ansi_to_utf16(std::string_view(static_cast<const char*>(text), static_cast<size_t>(length)));
}

// Copies `value` in the caller's form into a buffer of `size` bytes: the
// count of units copied.
int32_t delivered(TextForm form, std::u16string_view value, void* buffer, int32_t size) {
  size_t room = buffer == nullptr || size < 1 ? 0 : static_cast<size_t>(size);
  if (form == TextForm::kWide) {
    size_t units = std::min(value.size(), room / 2);
    if (units > 0) std::memcpy(buffer, value.data(), units * sizeof(char16_t));
    return static_cast<int32_t>(units);
  }
  // Cut to as many UTF-16 units as the buffer has bytes before converting:
  // what lies beyond the buffer can neither fail the value nor cost time.
  // A character the code page lacks does not make the value absent.
  std::string ansi = to_ansi_with_default(value.substr(0, room), '?');
  size_t bytes = std::min(ansi.size(), room);
  if (bytes > 0) std::memcpy(buffer, ansi.data(), bytes);
  return static_cast<int32_t>(bytes);
}

std::string_view bytes_of(const void* text, int32_t length) {
  if (text == nullptr || length < 1) return {};
  return {static_cast<const char*>(text), static_cast<size_t>(length)};
}

RCB* current_run_unit(PCB* pcb) { return pcb->vector.QTR1GRCB(GRCB_QUERY); }

RCB* required_run_unit(PCB* pcb) {
  RCB* rcb = current_run_unit(pcb);
  if (rcb == nullptr) abnormal_end(pcb, 0, 9999);
  return rcb;
}

int32_t get(PCB* pcb, TextForm form, const void* name, void* value, int32_t name_length, int32_t value_length,
            int32_t mode, int32_t extra) {
  ScopedProcessLock lock(pcb, LOCK_OPTIONS);
  auto wide_name = decoded(form, name, name_length);
  if (!wide_name) return -1;
  // Callers may count the name's terminating zero in its length.
  while (!wide_name->empty() && wide_name->back() == u'\0') wide_name->pop_back();
  auto result = query_option(pcb, *wide_name, mode, extra);
  if (!result) return -1;
  if (mode == OPTION_MODE_RUN_UNIT_LENGTH) {
    if (form == TextForm::kWide) return static_cast<int32_t>(result->size());
    return static_cast<int32_t>(to_ansi_with_default(*result, '?').size());
  }
  return delivered(form, *result, value, value_length);
}

int32_t set_environment(TextForm form, const void* name, const void* value, int32_t name_length,
                        int32_t value_length) {
  auto wide_name = decoded(form, name, name_length);
  auto wide_value = decoded(form, value, value_length);
  if (!wide_name || !wide_value) return -1;
  return set_environment_option(*wide_name, *wide_value);
}

int32_t add_class(PCB* pcb, TextForm form, const void* name, const void* value, int32_t name_length,
                  int32_t value_length) {
  ScopedProcessLock lock(pcb, LOCK_OPTIONS);
  required_run_unit(pcb);
  auto wide_name = decoded(form, name, name_length);
  auto wide_value = decoded(form, value, value_length);
  if (!wide_name || !wide_value) return -1;
  wide_name->resize(std::min(wide_name->size(), kClassNameUnits));
  auto class_name = platform::os::utf16_to_utf8(*wide_name);
  auto library = platform::os::utf16_to_utf8(*wide_value);
  if (!class_name || !library) return -1;
  OPTION_STORE* store = process_store_made(pcb);
  store->prepared = 1;
  set_option(process_store_owner(pcb), store, OPTION_TABLE_CLASSES, *class_name, *library, InsertRule::kFirstWins);
  return 0;
}

// The store and table a table function addresses: tables 0-4 of the process
// store, or (5) table 2 of the current run unit's store.
struct TableAddress {
  StoreOwner owner;
  OPTION_STORE* store;
  int table;
};

std::optional<TableAddress> table_address(PCB* pcb, int32_t table, bool make) {
  if (table == OPTION_TABLE_RUN_UNIT) {
    RCB* rcb = current_run_unit(pcb);
    if (rcb == nullptr) return std::nullopt;
    StoreOwner owner{pcb, rcb};
    if (rcb->option_store == nullptr && make) rcb->option_store = create_option_store(owner);
    if (rcb->option_store == nullptr) return std::nullopt;
    return TableAddress{owner, static_cast<OPTION_STORE*>(rcb->option_store), OPTION_TABLE_GLOBAL};
  }
  if (table < OPTION_TABLE_SECTION || table > OPTION_TABLE_METHODS) return std::nullopt;
  OPTION_STORE* store = make ? process_store_made(pcb) : process_store(pcb);
  if (store == nullptr) return std::nullopt;
  return TableAddress{process_store_owner(pcb), store, table};
}

const OptionEntry* table_entry(const TableAddress& address, std::string_view key) {
  if (address.table != OPTION_TABLE_METHODS) return find_option(address.store, address.table, key);
  size_t period = key.find('.');
  if (period == std::string_view::npos) return nullptr;
  return find_method(address.store, key.substr(0, period), key.substr(period + 1));
}

int32_t look_up(PCB* pcb, const void* name, void* value, int32_t name_length, int32_t value_length, int32_t table,
                int32_t extra) {
  ScopedProcessLock lock(pcb, LOCK_OPTIONS);
  auto address = table_address(pcb, table, false);
  if (!address) return -1;
  std::string key = option_key(bytes_of(name, name_length), (extra & OPTION_EXTRA_FOLD_KEY) != 0);
  const OptionEntry* entry = table_entry(*address, key);
  if (entry == nullptr) return -1;
  size_t room = value == nullptr || value_length < 1 ? 0 : static_cast<size_t>(value_length);
  size_t bytes = std::min<size_t>(entry->value_length, room);
  if (bytes > 0) std::memcpy(value, entry->value().data(), bytes);
  return static_cast<int32_t>(bytes);
}

int32_t set_entry(PCB* pcb, const void* name, const void* value, int32_t name_length, int32_t value_length,
                  int32_t table, int32_t extra) {
  ScopedProcessLock lock(pcb, LOCK_OPTIONS);
  if (table == OPTION_TABLE_METHODS) return -1;
  auto address = table_address(pcb, table, true);
  if (!address) return -1;
  std::string key = option_key(bytes_of(name, name_length), (extra & OPTION_EXTRA_FOLD_KEY) != 0);
  return set_option(address->owner, address->store, address->table, key, bytes_of(value, value_length),
                    InsertRule::kReplace);
}

int32_t delete_entry(PCB* pcb, const void* name, int32_t name_length, int32_t table, int32_t extra) {
  ScopedProcessLock lock(pcb, LOCK_OPTIONS);
  if (table > OPTION_TABLE_CLASSES) return -1;
  auto address = table_address(pcb, table, false);
  if (!address) return -1;
  std::string key = option_key(bytes_of(name, name_length), (extra & OPTION_EXTRA_FOLD_KEY) != 0);
  return delete_option(address->owner, address->store, address->table, key) ? 0 : -1;
}

int32_t set_run_unit_option(PCB* pcb, const void* name, const void* value, int32_t name_length,
                            int32_t value_length) {
  ScopedProcessLock lock(pcb, LOCK_OPTIONS);
  RCB* rcb = required_run_unit(pcb);
  StoreOwner owner{pcb, rcb};
  if (rcb->option_store == nullptr) rcb->option_store = create_option_store(owner);
  std::string key = option_key(bytes_of(name, name_length), true);
  int32_t result = set_option(owner, static_cast<OPTION_STORE*>(rcb->option_store), OPTION_TABLE_GLOBAL, key,
                              bytes_of(value, value_length), InsertRule::kReplace);
  return result < 0 ? -1 : 0;
}

int32_t release_run_unit_options(PCB* pcb) {
  ScopedProcessLock lock(pcb, LOCK_OPTIONS);
  RCB* rcb = required_run_unit(pcb);
  release_option_store({pcb, rcb}, static_cast<OPTION_STORE*>(rcb->option_store));
  rcb->option_store = nullptr;
  return 0;
}

int32_t command_line_records(PCB* pcb, const void* name, void* value) {
  ScopedProcessLock lock(pcb, LOCK_OPTIONS);
  OPTION_STORE* store = process_store_made(pcb);
  build_command_line_records(pcb, store);
  // The name argument is the address of the caller's pointer to fill.
  if (name != nullptr) *static_cast<void**>(const_cast<void*>(name)) = store ? store->mgprm_record : nullptr;
  if (value != nullptr) *static_cast<void**>(value) = store ? store->gopt_words : nullptr;
  return 0;
}

}  // namespace
}  // namespace runcore

int32_t QTR1AENV(PCB* pcb, int32_t function, const void* name, void* value, int32_t name_length,
                 int32_t value_length, int32_t mode, int32_t extra) {
  using namespace runcore;
  switch (function) {
    case OPTION_SET_ENVIRONMENT: return set_environment(TextForm::kAnsi, name, value, name_length, value_length);
    case OPTION_GET: return get(pcb, TextForm::kAnsi, name, value, name_length, value_length, mode, extra);
    case OPTION_END: return end_option_service(pcb);
    case OPTION_COMMAND_LINE_RECORDS: return command_line_records(pcb, name, value);
    case OPTION_LOAD: return load_options(pcb);
    case OPTION_DELETE: return delete_entry(pcb, name, name_length, mode, extra);
    case OPTION_WRITE_SECTION:
      return write_initialization_section(pcb, static_cast<const char*>(name), static_cast<const char*>(value),
                                          name_length);
    case OPTION_LOOKUP: return look_up(pcb, name, value, name_length, value_length, mode, extra);
    case OPTION_SET: return set_entry(pcb, name, value, name_length, value_length, mode, extra);
    case OPTION_NAME_INITIALIZATION_FILE: return name_initialization_file(pcb, bytes_of(name, name_length));
    case OPTION_ADD_CLASS: return add_class(pcb, TextForm::kAnsi, name, value, name_length, value_length);
    case OPTION_NOTHING: return 0;
    case OPTION_SET_RUN_UNIT: return set_run_unit_option(pcb, name, value, name_length, value_length);
    case OPTION_RELEASE_RUN_UNIT: return release_run_unit_options(pcb);
    default: return -1;
  }
}

int32_t QTR1AENW(PCB* pcb, int32_t function, const void* name, void* value, int32_t name_length,
                 int32_t value_length, int32_t mode, int32_t extra) {
  using namespace runcore;
  switch (function) {
    case OPTION_SET_ENVIRONMENT: return set_environment(TextForm::kWide, name, value, name_length, value_length);
    case OPTION_GET: return get(pcb, TextForm::kWide, name, value, name_length, value_length, mode, extra);
    case OPTION_ADD_CLASS: return add_class(pcb, TextForm::kWide, name, value, name_length, value_length);
    default: return -1;
  }
}
