// Type libraries read from their text: what clients ask of the types, and
// texts that are no library.
#include <gtest/gtest.h>

#include <string>

#include "platform/com/activation.h"
#include "platform/com/type_library.h"
#include "platform/com/variant.h"

namespace platform::com {
namespace {

// The name ACCOUNT differs from IAccount by more than case, and the version 2.10 has minor number
// 10, since the two parts are read as separate integers.
constexpr char kLibrary[] = R"(# a comment
library {A1B2C3D4-0000-4000-8000-000000000001} 2.10
dispinterface IAccount {A1B2C3D4-0000-4000-8000-000000000002}
  member 1 Deposit i4* bstr
  member 2 Balance
coclass ACCOUNT {A1B2C3D4-0000-4000-8000-000000000003} IAccount
)";

TEST(TypeLibraryTest, ClassesInterfacesAndMembersAsClientsAskForThem) {
  TypeLib* library = nullptr;
  ASSERT_EQ(read_type_library(kLibrary, &library), kOk);
  LibraryAttributes attributes{};
  ASSERT_TRUE(library_attributes(library, &attributes));
  EXPECT_EQ(guid_text(attributes.id), "{A1B2C3D4-0000-4000-8000-000000000001}");
  EXPECT_EQ(attributes.major, 2);
  EXPECT_EQ(attributes.minor, 10);

  TypeInfo* coclass = nullptr;
  ASSERT_EQ(library->type_info_of_guid(*parse_guid("{A1B2C3D4-0000-4000-8000-000000000003}"), &coclass), kOk);
  char16_t* name = nullptr;
  ASSERT_EQ(coclass->documentation(-1, &name), kOk);
  EXPECT_EQ(std::u16string(name), u"ACCOUNT");
  bstr_free(name);
  uint32_t reference = 0;
  TypeInfo* interface = nullptr;
  // A coclass reaches its interface in two steps: implemented type 0 gives a reference, and the
  // reference gives the type.
  ASSERT_EQ(coclass->implemented_type_reference(0, &reference), kOk);
  ASSERT_EQ(coclass->referenced_type_info(reference, &interface), kOk);
  TypeAttributes* its = nullptr;
  ASSERT_EQ(interface->type_attributes(&its), kOk);
  EXPECT_EQ(its->kind, TypeKind::kDispatch);
  interface->release_type_attributes(its);

  // Names are matched without regard to case, so balance finds Balance and its number 2.
  const char16_t* names[] = {u"balance"};
  int32_t id = 0;
  EXPECT_EQ(interface->ids_of_names(names, 1, &id), kOk);
  EXPECT_EQ(id, 2);
  char16_t* member = nullptr;
  uint32_t count = 0;
  ASSERT_EQ(interface->names(1, &member, 1, &count), kOk);
  EXPECT_EQ(std::u16string(member), u"Deposit");
  bstr_free(member);
  EXPECT_EQ(interface->names(9, &member, 1, &count), kElementNotFound);
  interface->release();
  coclass->release();
  // The types share the library's count. Reading gave one reference and the two types one each, so
  // after both are released this last release must return 0.
  EXPECT_EQ(library->release(), 0u);
}

TEST(TypeLibraryTest, TextsThatAreNoLibraryAreRefused) {
  const std::string head = "library {A1B2C3D4-0000-4000-8000-000000000001} 1.0\n";
  struct Case {
    const char* what;
    std::string text;
  };
  // Every text but the empty one holds a well-formed library statement or a fault in one, so the
  // named damage is what stops the reader. The empty text fails when the reader finishes without a
  // library.
  const Case cases[] = {
      {"empty", ""},
      {"a member before the library", "member 1 X\n" + head},
      {"two library statements", head + head},
      {"a version past 16 bits", "library {A1B2C3D4-0000-4000-8000-000000000001} 65536.0\n"},
      {"a member outside an interface", head + "member 1 X\n"},
      {"an unknown parameter type", head + "dispinterface I {A1B2C3D4-0000-4000-8000-000000000002}\nmember 1 X quux\n"},
      {"a coclass of a missing interface", head + "coclass C {A1B2C3D4-0000-4000-8000-000000000003} I\n"},
      {"an identifier given twice", head + "dispinterface I {A1B2C3D4-0000-4000-8000-000000000001}\n"
                                           "dispinterface J {A1B2C3D4-0000-4000-8000-000000000001}\n"},
      {"a name of 256 bytes", head + "dispinterface " + std::string(256, 'N') + " {A1B2C3D4-0000-4000-8000-000000000002}\n"},
      {"a zero byte", head + std::string("dispinterface I\0", 16)},
      {"a name that is no UTF-8", head + "dispinterface \xFF {A1B2C3D4-0000-4000-8000-000000000002}\n"},
  };
  for (const Case& c : cases) {
    // The non-null start value shows that the result is set to null when a text is refused.
    TypeLib* library = reinterpret_cast<TypeLib*>(1);
    std::string problem;
    EXPECT_EQ(read_type_library(c.text, &library, &problem), kTypeLibraryDamaged) << c.what;
    EXPECT_EQ(library, nullptr) << c.what;
    EXPECT_FALSE(problem.empty()) << c.what;
  }
}

}  // namespace
}  // namespace platform::com
