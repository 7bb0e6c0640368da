/*
 * Writes a statement's outcome straight into the program's own variables, through the addresses in
 * the statement block's item list. The functions declared in the header all go through one
 * visitor, which walks the list in order and passes over entries without an address, so a null
 * block or a missing list turns a call into a no-op. The reset has to come first: a later report
 * writes just the bytes it has and relies on the blanks already behind them.
 */
#include "sql/diagnostics/result_items.h"

#include <algorithm>
#include <cstring>

namespace embsql {
namespace {

constexpr size_t kStateLength = 5;

template <typename Visit>
void each_item(const SqlStatementBlock* block, Visit visit) {
  if (block == nullptr || block->result_items == nullptr) return;
  SqlResultItemList* list = block->result_items;
  for (int32_t i = 0; i < list->count; ++i) {
    if (list->items[i].address != nullptr) visit(list->items[i]);
  }
}

// The swap presumes a little-endian host: 100 is stored as 00 00 00 64 in a big-endian item and as
// 64 00 00 00 in any other. The copy by bytes lets the item lie at an unaligned address.
void store_binary(const SqlResultItem& item, int32_t value) {
  uint32_t bits = static_cast<uint32_t>(value);
  if (item.attribute == kSqlBigEndianItem) bits = __builtin_bswap32(bits);
  std::memcpy(item.address, &bits, sizeof bits);
}

void reset(SqlStatementBlock* block, bool all) {
  each_item(block, [all](const SqlResultItem& item) {
    switch (item.kind) {
      case kSqlItemState: std::memcpy(item.address, "00000", kStateLength); break;
      case kSqlItemMessage: std::memset(item.address, ' ', item.length); break;
      // Zero has the same bytes in both orders, so the attribute need not be looked at here.
      case kSqlItemCode: std::memset(item.address, 0, sizeof(int32_t)); break;
      case kSqlItemErrd:
        if (all) std::memset(item.address, 0, 6 * sizeof(int32_t));
        break;
      case kSqlItemWord:
        if (all) std::memset(item.address, 0, sizeof(int32_t));
        break;
      default: break;
    }
  });
}

}  // namespace

void reset_result_items(SqlStatementBlock* block) { reset(block, true); }

// The swap is its own inverse, so a second call on the same block would undo the first.
void reverse_statement_words(SqlStatementBlock* block) {
  each_item(block, [](const SqlResultItem& item) {
    if (item.kind != kSqlItemWord || item.attribute != kSqlBigEndianItem) return;
    uint32_t word;
    std::memcpy(&word, item.address, sizeof word);
    word = __builtin_bswap32(word);
    std::memcpy(item.address, &word, sizeof word);
  });
}

void set_errd(SqlStatementBlock* block, int element, int32_t value) {
  each_item(block, [element, value](const SqlResultItem& item) {
    if (item.kind != kSqlItemErrd) return;
    SqlResultItem at = item;
    // Element 3 lies 8 bytes into the item. The copied entry keeps its attribute, from which
    // store_binary takes the byte order; `element` must lie in 1 to 6.
    at.address = static_cast<uint8_t*>(item.address) + (element - 1) * sizeof(int32_t);
    store_binary(at, value);
  });
}
void reset_diagnostic_items(SqlStatementBlock* block) { reset(block, false); }

void write_outcome(SqlStatementBlock* block, const Outcome& outcome) {
  each_item(block, [&outcome](const SqlResultItem& item) {
    switch (item.kind) {
      case kSqlItemState: {
        char state[kStateLength] = {};
        // A state shorter than five bytes is filled up with NULs, not with the zeros of the reset.
        if (!outcome.state.empty()) std::memcpy(state, outcome.state.data(), std::min(outcome.state.size(), kStateLength));
        std::memcpy(item.address, state, kStateLength);
        break;
      }
      case kSqlItemMessage: {
        size_t bytes = std::min<size_t>(outcome.message.size(), item.length);
        if (bytes > 0) std::memcpy(item.address, outcome.message.data(), bytes);
        // The NUL is written only where it fits: in a 10-byte item a 4-byte message gets it at
        // index 4, a 10-byte message gets none.
        if (outcome.message_with_nul && bytes < item.length) static_cast<char*>(item.address)[bytes] = '\0';
        break;
      }
      case kSqlItemCode: store_binary(item, outcome.code); break;
      default: break;
    }
  });
}

bool has_item(const SqlStatementBlock* block, int32_t kind) {
  bool found = false;
  each_item(block, [&](const SqlResultItem& item) { found = found || item.kind == kind; });
  return found;
}

std::string_view state_item(const SqlStatementBlock* block) {
  std::string_view state;
  each_item(block, [&](const SqlResultItem& item) {
    // The first SQLSTATE item wins. The view points into the program's item, so it changes with
    // the next write there.
    if (state.empty() && item.kind == kSqlItemState) state = std::string_view(static_cast<const char*>(item.address), kStateLength);
  });
  return state;
}

}  // namespace embsql
