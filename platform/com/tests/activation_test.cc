// Class identifiers in the registry's form, and activation of classes the
// settings store does not serve.
#include <gtest/gtest.h>

#include "platform/com/activation.h"
#include "testing/scoped_env.h"
#include "testing/temp_dir.h"

namespace platform::com {
namespace {

// The written form has upper-case hexadecimal digits and the reader takes either case, so the
// lower-case c000 at the next step still gives an identifier equal to kDispatchId.
TEST(ActivationTest, ClassIdentifiersAreReadAndWrittenInBraces) {
  EXPECT_EQ(guid_text(kDispatchId), "{00020400-0000-0000-C000-000000000046}");
  std::optional<Guid> read = parse_guid("{00020400-0000-0000-c000-000000000046}");
  ASSERT_TRUE(read.has_value());
  EXPECT_TRUE(same_guid(*read, kDispatchId));
  // The refused texts lack the braces, are one digit short, hold a G where a hexadecimal digit
  // belongs, or are empty.
  for (const char* bad : {"00020400-0000-0000-C000-000000000046", "{00020400-0000-0000-C000-00000000004}",
                          "{00020400-0000-0000-C000-00000000004G}", ""}) {
    EXPECT_FALSE(parse_guid(bad).has_value()) << bad;
  }
}

TEST(ActivationTest, UnservedClassesAreNotRegistered) {
  testing_support::TempDir folder;
  // The settings store is looked for under a fresh temporary folder, so classes registered on the
  // machine that runs the test cannot change the results.
  testing_support::ScopedEnv root("COBPLAT_REGISTRY_MACHINE", folder.path().c_str());
  Guid id{};
  EXPECT_EQ(class_id_from_prog_id(u"No.Such.Class", &id), kInvalidClassString);
  EXPECT_EQ(class_id_from_prog_id(u"", &id), kInvalidClassString);
  // The non-null start value shows that a failed create_instance sets the result to null and does
  // not leave it untouched.
  void* object = reinterpret_cast<void*>(1);
  EXPECT_EQ(create_instance(kDispatchId, nullptr, kLocalServer, kDispatchId, &object), kClassNotRegistered);
  EXPECT_EQ(object, nullptr);
  EXPECT_EQ(create_instance(kDispatchId, nullptr, kInprocServer | kLocalServer, kDispatchId, &object),
            kClassNotRegistered);
  Moniker* moniker = nullptr;
  ASSERT_EQ(create_file_moniker(u"/data/book.unknown", &moniker), kOk);
  EXPECT_EQ(bind_moniker(moniker, 0, kDispatchId, &object), kCannotOpenFile);
  moniker->release();
}

}  // namespace
}  // namespace platform::com
