// A COBOL class library as an in-process COM server (the fixture server,
// whose class is SUBCLASS): registration in the settings store and its
// undoing, the registration of its classes with the runtime, and its
// class objects. Every case ends with no live record.
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <string>
#include <thread>

#include "objects/classroot/tests/played_program.h"
#include "objects/comserver/server_objects.h"
#include "objects/comserver/tests/fixture/fixture_server.h"
#include "platform/com/activation.h"
#include "platform/os/libraries/dynamic_library.h"
#include "platform/os/settings/registry.h"
#include "testing/read_file.h"
#include "testing/scoped_env.h"
#include "testing/temp_dir.h"

namespace comserver_testing {
namespace {

namespace com = platform::com;
using classroot_testing::PlayedProgram;

class ServerRegistrationTest : public classroot_testing::ClassrootTest {
 protected:
  void SetUp() override {
    store_.emplace("COBPLAT_REGISTRY_MACHINE", folder_.file("machine").c_str());
    // A store as a system has it: the classes' key with another class.
    platform::os::RegistryKey other;
    ASSERT_EQ(platform::os::create_key(platform::os::registry_root(platform::os::RegistryRoot::kLocalMachine),
                                       "SOFTWARE\\Classes\\CLSID\\{00000000-0000-0000-0000-000000000001}",
                                       platform::os::KeyAccess::kReadWrite, other, nullptr),
              platform::os::RegistryResult::kSuccess);
  }
  std::string store_text() { return testing_support::read_file(folder_.file("machine") + "/registry.txt"); }
  static std::string bare_fixture() {
    return (std::filesystem::read_symlink("/proc/self/exe").parent_path() / "libcomserver_fixture_bare.so").string();
  }

  testing_support::TempDir folder_;
  std::optional<testing_support::ScopedEnv> store_;
};

TEST_F(ServerRegistrationTest, RegisteringAndUnregisteringLeavesTheStoreAsItWas) {
  std::string before = store_text();
  ASSERT_EQ(DllRegisterServer(), com::kOk);
  com::Guid found{};
  ASSERT_EQ(com::class_id_from_prog_id(u"Fixture.Subclass", &found), com::kOk);
  EXPECT_TRUE(com::same_guid(found, kSubclassClass));
  std::string registered = store_text();
  EXPECT_NE(registered.find("TypeLib"), std::string::npos);
  // Both classes' interfaces, marshalled by the automation proxy.
  for (const char* key : {"Interface\\{A1B2C3D4-0000-4000-8000-000000000002}",
                          "Interface\\{A1B2C3D4-0000-4000-8000-000000000012}",
                          "Interface\\{A1B2C3D4-0000-4000-8000-000000000012}\\ProxyStubClsid32"}) {
    EXPECT_NE(registered.find(key), std::string::npos) << key;
  }
  ASSERT_EQ(DllUnregisterServer(), com::kOk);
  EXPECT_EQ(store_text(), before);
  EXPECT_EQ(DllCanUnloadNow(), 1u);
}

TEST_F(ServerRegistrationTest, ALibraryWithoutItsTypeLibraryHasItsScriptUndone) {
  std::string before = store_text();
  platform::os::LibraryHandle bare = platform::os::load_library(bare_fixture());
  ASSERT_NE(bare, nullptr);
  auto enter = platform::os::find_entry<com::Result (*)()>(bare, "DllRegisterServer");
  EXPECT_EQ(enter(), com::kSelfRegisterTypeLib);
  EXPECT_EQ(store_text(), before);
  auto start = platform::os::find_entry<int32_t (*)()>(bare, "fixture_start");
  EXPECT_EQ(start(), 0);  // without its type library no class is registered
}

TEST_F(ServerRegistrationTest, ClassObjectsOfRegisteredClassesOnly) {
  as_program([](PlayedProgram& program) {
    PCB* pcb = program.area->pcb;
    com::Unknown* out = reinterpret_cast<com::Unknown*>(1);
    EXPECT_EQ(DllGetClassObject(&kSubclassClass, &com::kClassFactoryId, reinterpret_cast<void**>(&out)),
              com::kClassNotAvailable);  // not yet registered with the runtime
    EXPECT_EQ(out, nullptr);
    EXPECT_EQ(DllGetClassObject(&kSubclassClass, &com::kClassFactoryId, nullptr), com::kInvalidArgument);
    ASSERT_EQ(fixture_start(), 1);
    // Both entries of the library's class list.
    for (const com::Guid* registered : {&kSubclassClass, &kAccountClass}) {
      ASSERT_EQ(DllGetClassObject(registered, &com::kClassFactoryId, reinterpret_cast<void**>(&out)), com::kOk);
      out->release();
    }

    OBJECT_REFERENCE factory = program.subclass_factory;
    int32_t count = factory.header->count;
    EXPECT_EQ(DllGetClassObject(&kSubclassClass, &com::kDispatchId, reinterpret_cast<void**>(&out)), com::kNoInterface);
    EXPECT_EQ(out, nullptr);
    EXPECT_EQ(comserver::live_records(pcb), 0u);
    EXPECT_EQ(factory.header->count, count);

    ASSERT_EQ(DllGetClassObject(&kSubclassClass, &com::kClassFactoryId, reinterpret_cast<void**>(&out)), com::kOk);
    auto* made = static_cast<comserver::ClassObject*>(static_cast<com::ClassFactory*>(out));
    EXPECT_EQ(made->fields.object.header, factory.header);
    EXPECT_EQ(factory.header->count, count + 1);
    EXPECT_EQ(out->release(), 0u);
    EXPECT_EQ(factory.header->count, count);
    EXPECT_EQ(comserver::live_records(pcb), 0u);
  });
}

// A client asks for class objects on a thread of its own while the
// library registers its classes again: every lookup holds a live type
// library (the sanitizer build reports any use of a released one).
TEST_F(ServerRegistrationTest, ClassObjectsWhileTheClassesAreRegisteredAgain) {
  as_program([](PlayedProgram& program) {
    ASSERT_EQ(fixture_start(), 1);
    std::atomic<bool> done{false};
    std::atomic<int32_t> failures{0};
    auto client = [&] {
      while (!done.load()) {
        com::Unknown* out = nullptr;
        if (DllGetClassObject(&kSubclassClass, &com::kClassFactoryId, reinterpret_cast<void**>(&out)) != com::kOk) {
          ++failures;
          continue;
        }
        out->release();
      }
    };
    std::thread clients[] = {std::thread(client), std::thread(client), std::thread(client)};
    for (int round = 0; round < 10000; ++round) EXPECT_EQ(fixture_start(), 1);
    done = true;
    for (std::thread& running : clients) running.join();
    EXPECT_EQ(failures.load(), 0);
    EXPECT_EQ(comserver::live_records(program.area->pcb), 0u);
  });
}

}  // namespace
}  // namespace comserver_testing

namespace comserver_testing {
namespace {

// A COM client makes an instance by its class identifier, as any
// registered in-process server's: the settings store names the fixture
// library, its class object calls NEW, the new pair answers for the
// class's dispatch interface, and its last Release finalises the COBOL
// object once.
TEST_F(ServerRegistrationTest, AClientMakesAnInstanceAndItsLastReleaseFinalisesIt) {
  as_program([](PlayedProgram& program) {
    ASSERT_EQ(DllRegisterServer(), com::kOk);
    ASSERT_EQ(fixture_start(), 1);
    int32_t inits = subclass_inits(), finalised = subclass_finalizations();
    com::Dispatch* made = nullptr;
    ASSERT_EQ(com::create_instance(kSubclassClass, nullptr, com::kInprocServer, com::kDispatchId,
                                   reinterpret_cast<void**>(&made)),
              com::kOk);
    EXPECT_EQ(subclass_inits(), inits + 1);
    com::Unknown* same = nullptr;
    ASSERT_EQ(made->query_interface(kSubclassInterface, &same), com::kOk);
    EXPECT_EQ(same, made);
    same->release();
    com::TypeInfo* info = nullptr;
    ASSERT_EQ(made->type_info(0, 0, &info), com::kOk);
    info->release();
    EXPECT_EQ(made->release(), 0u);
    EXPECT_EQ(subclass_finalizations(), finalised + 1);
    EXPECT_EQ(comserver::live_records(program.area->pcb), 0u);
    EXPECT_EQ(DllUnregisterServer(), com::kOk);
  });
}

}  // namespace
}  // namespace comserver_testing
