// The "$" names: the ".SZ" forms are told from the starts they end like,
// and names without "$" or without a known suffix are no program symbols.
#include <gtest/gtest.h>

#include <string>

#include "debugger/target/index/symbol_names.h"

using namespace dbgtarget;

// Runs a table of names through classify_symbol, comparing the kind and, for accepted names, the
// kept text, then checks that section_of_kind gives size and start kinds their section. The suffix
// order shows in "$PROG1.CODE.SZ", which must yield kSymCodeSize and "PROG1", not a start or an
// ignored name.
TEST(SymbolNames, SuffixesAreTestedLongestFirst) {
  struct Row {
    const char* name;
    int32_t kind;
    // Null for ignored names, whose text is then not compared; "" is a real expectation, as
    // "$.CODE" keeps an empty name.
    const char* kept;
  };
  const Row rows[] = {
      {"$PROG1.CODE", kSymCodeStart, "PROG1"},      {"$PROG1.CODE.SZ", kSymCodeSize, "PROG1"},
      {"$P.DATA.SZ", kSymDataSize, "P"},            {"$P.LIT", kSymLitStart, "P"},
      {"$P.BSS.SZ", kSymBssSize, "P"},              {"$A.B.DATA", kSymDataStart, "A.B"},
      {"$main.OBJ", kSymObject, "main.OBJ"},        {"$.CODE", kSymCodeStart, ""},
      {"PROG1.CODE", kSymIgnored, nullptr},         {"main.OBJ", kSymIgnored, nullptr},
      {"$PROG1.code", kSymIgnored, nullptr},        {"$PROG1.SZ", kSymIgnored, nullptr},
      {"$OBJ", kSymIgnored, nullptr},               {"$", kSymIgnored, nullptr},
      {"$PROG1.CODE.SZX", kSymIgnored, nullptr},
  };
  for (const Row& row : rows) {
    SymbolName named = classify_symbol(row.name);
    EXPECT_EQ(named.kind, row.kind) << row.name;
    if (row.kept != nullptr) {
      // Built from pointer and length, so no terminator is assumed after the kept text.
      EXPECT_EQ(std::string(named.text, named.length), row.kept) << row.name;
    }
  }
  EXPECT_EQ(section_of_kind(kSymCodeSize), kSectText);
  EXPECT_EQ(section_of_kind(kSymLitStart), kSectRodata);
  EXPECT_EQ(section_of_kind(kSymBssSize), kSectBss);
  EXPECT_EQ(section_of_kind(kSymDataStart), kSectData);
}
