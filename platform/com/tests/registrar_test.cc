// The registrar's scripts on a settings store under a temporary folder:
// what registration writes and unregistration takes away, and scripts
// that are damaged (nothing written).
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "platform/com/registrar.h"
#include "platform/os/settings/registry.h"
#include "testing/read_file.h"
#include "testing/scoped_env.h"
#include "testing/temp_dir.h"

namespace platform::com {
namespace {

using namespace platform::os;

// Members are destroyed in reverse order, so store_ goes before folder_. Keep folder_ declared
// first, because store_ is given its path.
class RegistrarTest : public testing::Test {
 protected:
  void SetUp() override {
    store_.emplace("COBPLAT_REGISTRY_MACHINE", folder_.path().c_str());
    // A neighbouring class gives the store some content under CLSID before a script runs, so a
    // removal that takes too much shows up as a changed text.
    RegistryKey kept;
    ASSERT_EQ(create_key(registry_root(RegistryRoot::kLocalMachine), "SOFTWARE\\Classes\\CLSID\\{KEPT}",
                         KeyAccess::kReadWrite, kept, nullptr),
              RegistryResult::kSuccess);
    // The path holds an apostrophe, the character that ends a quoted value in a script. It must
    // arrive in the store as it is, without ending the value early.
    registrar_.add_replacement("Module", "/opt/it's/lib.so");
  }
  std::string text() { return testing_support::read_file(folder_.path().string() + "/registry.txt"); }
  // A missing key and a missing value both give nullopt. The string keeps the stored bytes with
  // their count, including a closing zero, so expected values must spell that zero out.
  std::optional<std::string> value(const std::string& key, const std::string& name) {
    RegistryKey opened;
    if (open_key(registry_root(RegistryRoot::kLocalMachine), key, KeyAccess::kRead, opened) !=
        RegistryResult::kSuccess) {
      return std::nullopt;
    }
    char buffer[256];
    uint32_t size = sizeof buffer;
    if (query_value(opened, name, nullptr, buffer, &size) != RegistryResult::kSuccess) return std::nullopt;
    return std::string(buffer, size);
  }

  testing_support::TempDir folder_;
  std::optional<testing_support::ScopedEnv> store_;
  Registrar registrar_;
};

// CLSID is marked NoRemove and outlives unregistration, while {C} is marked ForceRemove. The
// doubled percent sign stands for one, and %Module% takes the replacement added in SetUp.
constexpr char kScript[] = R"(HKCR {
  NoRemove CLSID {
    ForceRemove {C} = s 'Class %%1' {
      InprocServer32 = s '%Module%' { val ThreadingModel = s 'Both' }
      val Count = d '7'
    }
  }
})";

TEST_F(RegistrarTest, RegistrationIsUndoneAndForceRemoveStartsAfresh) {
  // The text is taken before the Stale key is made. Unregistration must therefore remove {C} with
  // everything below it for the final comparison to hold.
  std::string before = text();
  RegistryKey stale;
  ASSERT_EQ(create_key(registry_root(RegistryRoot::kLocalMachine), "SOFTWARE\\Classes\\CLSID\\{C}\\Stale",
                       KeyAccess::kReadWrite, stale, nullptr),
            RegistryResult::kSuccess);
  ASSERT_EQ(registrar_.register_script(kScript), kOk);
  // The length of 9 is the eight characters of the text plus the closing zero, which an ordinary
  // literal conversion would drop.
  EXPECT_EQ(value("SOFTWARE\\Classes\\CLSID\\{C}", ""), std::string("Class %1", 9));
  EXPECT_EQ(value("SOFTWARE\\Classes\\CLSID\\{C}\\InprocServer32", ""), std::string("/opt/it's/lib.so", 17));
  // A d value is stored as four bytes with the lowest first, so 7 becomes 07 00 00 00.
  EXPECT_EQ(value("SOFTWARE\\Classes\\CLSID\\{C}", "Count"), std::string("\x07\0\0\0", 4));
  EXPECT_EQ(value("SOFTWARE\\Classes\\CLSID\\{C}\\Stale", ""), std::nullopt);
  ASSERT_EQ(registrar_.unregister_script(kScript), kOk);
  EXPECT_EQ(text(), before);
}

TEST_F(RegistrarTest, DamagedScriptsWriteNothing) {
  std::string before = text();
  // Some of these go wrong only after a usable part: the script with one closing brace too many
  // has a complete key A before it. 4294967296 is 2 to the 32nd, one more than a 32-bit value
  // holds.
  const char* scripts[] = {
      "",
      "HKXX { A }",
      "HKCR { A = s 'unended }",
      "HKCR { A = x 'kind' }",
      "HKCR { A { }",
      "HKCR { A } }",
      "HKCR { A = s '%Unknown%' }",
      "HKCR { A = s '%Module' }",
      "HKCR { A = d '4294967296' }",
      "HKCR { A\\B }",
      "HKCR { NoRemove }",
  };
  for (const char* script : scripts) {
    EXPECT_EQ(registrar_.register_script(script), kFailed) << script;
    // Comparing after every script ties a stray write to the script that made it.
    EXPECT_EQ(text(), before) << script;
  }
}

}  // namespace
}  // namespace platform::com
