// The type-library cache: chains by the identifier's first byte (masked
// with 0x7F), replacement on a second registration, lookups that add a
// reference.
#include <gtest/gtest.h>

#include "objects/comserver/tests/counted_types.h"
#include "objects/comserver/typelib_cache.h"
#include "runtime/core/runcore.h"
#include "runtime/core/exported_entries.h"

namespace comserver_testing {
namespace {

using comserver::find_type_library;
using comserver::register_type_library;

TEST(TypeLibCacheTest, FindsEachIdentifierOnItsChainAndKeepsTheLatestLibrary) {
  PCB* pcb = QTR1PCBD();
  FakeLibrary first, second, other;
  platform::com::TypeLib* found = nullptr;
  EXPECT_EQ(find_type_library(pcb, guid_of(1, 1), &found), -1);  // no cache yet

  // 0x01 and 0x81 share a chain; the second node goes behind the first.
  ASSERT_EQ(register_type_library(pcb, guid_of(0x01, 1), &first), 0);
  ASSERT_EQ(register_type_library(pcb, guid_of(0x81, 1), &other), 0);
  EXPECT_EQ(find_type_library(pcb, guid_of(0x01, 2), &found), -1);  // differs in the last byte only

  ASSERT_EQ(register_type_library(pcb, guid_of(0x01, 1), &second), 0);
  EXPECT_EQ(first.count, 1u);                                       // the cache's reference went
  ASSERT_EQ(find_type_library(pcb, guid_of(0x01, 1), &found), 0);
  EXPECT_EQ(found, &second);
  EXPECT_EQ(second.count, 3u);                                      // ours, the cache's, the lookup's
  ASSERT_EQ(find_type_library(pcb, guid_of(0x81, 1), &found), 0);
  EXPECT_EQ(found, &other);
}

}  // namespace
}  // namespace comserver_testing
