// The option store: keyed tables of counted UTF-8 byte strings. The process
// has one (PCB option_store), each run unit may have one (RCB option_store).
// Every table is a hash table of 211 buckets over the ELF hash of the key;
// the export and the setup window walk the buckets in order, so the order of
// entries is part of the store's behaviour.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "runtime/core/runcore.h"

namespace runcore {

inline constexpr uint32_t kOptionBuckets = 211;
inline constexpr int kOptionTables = 5;  // 0-3, and 4: the methods of each class

// One entry; its key bytes and then its value bytes follow it.
struct OptionEntry {
  OptionEntry* next;
  OptionEntry* methods;                 // method table: the methods of this class
  uint32_t key_length;
  uint32_t value_length;

  std::string_view key() const { return {reinterpret_cast<const char*>(this + 1), key_length}; }
  std::string_view value() const { return {reinterpret_cast<const char*>(this + 1) + key_length, value_length}; }
};

struct OptionTable {
  OptionEntry* buckets[kOptionBuckets];
  uint16_t counts[kOptionBuckets];
};

struct CommandLineBuffers;

struct OPTION_STORE {
  char mark[4];                         // "OPTS"
  uint8_t keep_quotes;                  // @ZEV_CBRQUOTATION is LEAVE
  uint8_t entry_names_any_case;         // @ZEV_PGMENTRYINF_CASE: table 1 folds a-z
  uint8_t prepared;                     // made by a class registration before the load
  uint8_t reserved;
  OptionTable tables[kOptionTables];
  char16_t* executable_directory;       // during the load: the main module's folder
  // Filled by the command-line step of the load: the @MGPRM record and the
  // @GOPT word list that function 36 hands out, and the buffers behind them.
  void* mgprm_record;
  void* gopt_words;
  void* argument_vector;
  void* executable_name;
  void* argument_strings;
  void* mgprm_text;
  void* index;                          // while a ScopedStoreIndex lives: its lookup table
};

// Where a store's memory comes from: the process heap, or a run unit's heap.
struct StoreOwner {
  PCB* pcb;
  RCB* rcb;  // null for the process store
  void* allocate(uint32_t size) const;
  void free(void* block) const;
};

enum class InsertRule {
  kFirstWins,  // loading: a later duplicate is ignored
  kReplace,    // setting: an existing key gets the new value
};

// Results of a set.
inline constexpr int32_t kOptionAdded = 32767;
inline constexpr int32_t kOptionReplaced = 0;
inline constexpr int32_t kOptionRefused = -1;

// The key as the tables use it: trailing blanks removed, and with a-z made
// A-Z when `fold` is set.
std::string option_key(std::string_view key, bool fold);

// The ELF hash over the bytes taken as unsigned values.
uint32_t option_hash(std::string_view bytes);

OPTION_STORE* create_option_store(const StoreOwner& owner);
// Frees every entry and the store itself.
void release_option_store(const StoreOwner& owner, OPTION_STORE* store);

// Tables 0-3. An empty key (after trimming) is refused.
int32_t set_option(const StoreOwner& owner, OPTION_STORE* store, int table, std::string_view key,
                   std::string_view value, InsertRule rule);
const OptionEntry* find_option(const OPTION_STORE* store, int table, std::string_view key);
// False when the key is empty or absent.
bool delete_option(const StoreOwner& owner, OPTION_STORE* store, int table, std::string_view key);

// The method table: a class, then one of its methods; both compared exactly.
int32_t set_method(const StoreOwner& owner, OPTION_STORE* store, std::string_view class_name,
                   std::string_view method_name, std::string_view value);
const OptionEntry* find_method(const OPTION_STORE* store, std::string_view class_name, std::string_view method_name);

// Attaches a lookup table by key to tables 0-3 of a store for one scope
// (the option load): a set or a find then takes constant time instead of a
// walk along its bucket's chain, which makes a load of many lines quadratic.
// The chains, their order and counts stay as they are.
class ScopedStoreIndex {
 public:
  explicit ScopedStoreIndex(OPTION_STORE* store);
  ~ScopedStoreIndex();
  ScopedStoreIndex(const ScopedStoreIndex&) = delete;
  ScopedStoreIndex& operator=(const ScopedStoreIndex&) = delete;

 private:
  OPTION_STORE* store_;
};

// Calls `visit` for every entry of tables 0-3 in bucket order, then chain
// order.
template <typename Visit>
void for_each_option(const OPTION_STORE* store, int table, Visit visit) {
  for (const OptionEntry* head : store->tables[table].buckets) {
    for (const OptionEntry* entry = head; entry != nullptr; entry = entry->next) visit(*entry);
  }
}

}  // namespace runcore
