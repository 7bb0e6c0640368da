// QTR9OCHK against automation objects made in the test: their interfaces,
// their type information and the type library around it. Every reference
// and attribute block handed out must be given back, pass or fail.

#include <map>
#include <memory>
#include <vector>

#include "platform/com/com_objects.h"
#include "runtime/core/objects/object_blocks.h"
#include "runtime/core/tests/recorded_program_test.h"
#include "runtime/entries/objverify.h"

namespace {

using namespace platform::com;

Guid id(uint8_t n) { return Guid{{n, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, n}}; }

// What the test's objects have handed out and not got back.
int references = 0, attribute_blocks = 0, calls = 0;

template <typename Base>
class Counted : public Base {
 public:
  Result query_interface(const Guid&, Unknown**) override { return kNoInterface; }
  uint32_t add_ref() override { return static_cast<uint32_t>(++references); }
  uint32_t release() override { return static_cast<uint32_t>(--references); }
};

class TestLib;

class TestType : public Counted<TypeInfo> {
 public:
  TestType(TypeKind kind, Guid guid, std::vector<TestType*> implemented = {})
      : attributes_{guid, kind, static_cast<uint16_t>(implemented.size())}, implemented_(std::move(implemented)) {}
  Result type_attributes(TypeAttributes** out) override {
    ++calls;
    if (attributes_fail) return attributes_fail;
    ++attribute_blocks;
    *out = &attributes_;
    return kOk;
  }
  void release_type_attributes(TypeAttributes*) override { --attribute_blocks; }
  Result containing_type_lib(TypeLib** out, uint32_t* index) override;
  Result implemented_type_reference(uint32_t index, uint32_t* reference) override {
    if (index >= implemented_.size()) return kElementNotFound;
    *reference = index;
    return kOk;
  }
  Result referenced_type_info(uint32_t reference, TypeInfo** out) override {
    add_ref();
    *out = implemented_.at(reference);
    return kOk;
  }
  Result attributes_fail = kOk;
  TestLib* library = nullptr;

 private:
  TypeAttributes attributes_;
  std::vector<TestType*> implemented_;
};

class TestLib : public Counted<TypeLib> {
 public:
  uint32_t type_info_count() override { return static_cast<uint32_t>(types.size()); }
  Result type_info(uint32_t index, TypeInfo** out) override {
    ++calls;
    if (failing.count(index)) return failing[index];
    add_ref();
    *out = types.at(index);
    return kOk;
  }
  std::vector<TestType*> types;
  std::map<uint32_t, Result> failing;
};

Result TestType::containing_type_lib(TypeLib** out, uint32_t* index) {
  if (library == nullptr) return kFailed;
  library->add_ref();
  *out = library;
  *index = 0;
  return kOk;
}

class TestObject : public Counted<Dispatch> {
 public:
  Result query_interface(const Guid& wanted, Unknown** out) override {
    ++calls;
    if (answer != kOk) return answer;
    for (const Guid& g : interfaces) {
      if (same_guid(g, wanted)) {
        add_ref();
        *out = this;
        return kOk;
      }
    }
    return kNoInterface;
  }
  Result type_info(uint32_t, uint32_t, TypeInfo** out) override {
    ++calls;
    if (type == nullptr) return kOutOfMemory;
    type->add_ref();
    *out = type;
    return kOk;
  }
  std::vector<Guid> interfaces;
  Result answer = kOk;
  TestType* type = nullptr;
};

class ObjectCheckTest : public core_testing::RecordedProgramTest {
 protected:
  void SetUp() override {
    RecordedProgramTest::SetUp();
    references = attribute_blocks = calls = 0;
    area_.pcb = pcb_;
    area_.rcb = rcb_;
    area_.code_set = CODE_SET_ANSI;
    header_.data = reinterpret_cast<OBJECT_DATA_AREA*>(data_);
    Dispatch* interface = &object_;
    std::memcpy(data_ + OBJECT_DATA_HEAD, &interface, sizeof interface);
    item_ = &header_;
  }
  // The messages of a check, then "end N" when the run unit ended.
  std::string check(Guid expected, bool class_check, std::string name = "IExpected") {
    OBJECT_CHECK_REQUEST request{&item_, static_cast<uint8_t>(class_check ? OBJECT_CHECK_CLASS : 0), {},
                                 expected.bytes, name.data(), static_cast<uint32_t>(name.size())};
    core_testing::recorded_messages().clear();
    std::string out;
    try {
      QTR9OCHK(&area_, &request);
    } catch (const core_testing::RecordedAbnormalEnd& end) {
      out = "end " + std::to_string(end.code);
    }
    for (const std::string& m : core_testing::recorded_messages()) out = m + (out.empty() ? "" : "; " + out);
    EXPECT_EQ(references, 0) << "every interface given back";
    EXPECT_EQ(attribute_blocks, 0) << "every attribute block given back";
    return out;
  }

  PROGRAM_CONTROL_AREA area_{};
  OBJECT_HEADER header_{};
  alignas(8) uint8_t data_[64] = {};
  void* item_ = nullptr;
  TestObject object_;
};

TEST_F(ObjectCheckTest, NothingIsCheckedWithoutAnObject) {
  item_ = nullptr;
  EXPECT_EQ(check(id(1), false), "");
  item_ = &header_;
  header_.data = nullptr;
  EXPECT_EQ(check(id(1), true), "");
  EXPECT_EQ(calls, 0);
}

TEST_F(ObjectCheckTest, InterfacesAreAskedFor) {
  object_.interfaces = {id(1), kDispatchId};
  EXPECT_EQ(check(id(1), false), "") << "the returned interface is released";
  EXPECT_EQ(check(id(2), false), "222 IExpected; end 222");
  object_.answer = kOutOfMemory;
  EXPECT_EQ(check(id(1), false), "937 IExpected; end 937");
}

TEST_F(ObjectCheckTest, AClassTypeIsComparedWithTheExpectedClass) {
  TestType coclass(TypeKind::kCoclass, id(7));
  object_.type = &coclass;
  EXPECT_EQ(check(id(7), true), "");
  EXPECT_EQ(check(id(8), true), "222 IExpected; end 222");
  coclass.attributes_fail = kOutOfMemory;
  EXPECT_EQ(check(id(7), true), "937 IExpected; end 937");
  coclass.attributes_fail = kFailed;
  EXPECT_EQ(check(id(7), true), "222 IExpected; end 222");
  object_.type = nullptr;  // the object's type information runs out of memory
  EXPECT_EQ(check(id(7), true), "937 IExpected; end 937");
}

TEST_F(ObjectCheckTest, ADispatchTypeIsFoundAsTheDefaultInterfaceOfAClassOfItsLibrary) {
  TestType own(TypeKind::kDispatch, id(20)), other(TypeKind::kDispatch, id(21)), plain(TypeKind::kInterface, id(22));
  TestType unrelated(TypeKind::kCoclass, id(30), {&other});
  TestType expected(TypeKind::kCoclass, id(31), {&own, &other});
  TestType by_plain(TypeKind::kCoclass, id(32), {&plain});
  TestType by_other(TypeKind::kCoclass, id(33), {&other});
  TestLib library;
  library.types = {&plain, &unrelated, &expected, &by_plain, &by_other};
  own.library = &library;
  object_.type = &own;
  EXPECT_EQ(check(id(31), true), "");
  EXPECT_EQ(check(id(33), true), "222 IExpected; end 222") << "the class's interface is another one";
  EXPECT_EQ(check(id(32), true), "222 IExpected; end 222") << "not a dispatch interface: no class decides";
  EXPECT_EQ(check(id(40), true), "222 IExpected; end 222") << "no such class in the library";
  library.failing = {{0, kFailed}, {1, kElementNotFound}};
  EXPECT_EQ(check(id(31), true), "") << "types that cannot be had are skipped";
  library.failing = {{1, kOutOfMemory}};
  EXPECT_EQ(check(id(31), true), "937 IExpected; end 937");
  library.failing = {};
  own.library = nullptr;
  EXPECT_EQ(check(id(31), true), "222 IExpected; end 222") << "no containing library";
}

TEST_F(ObjectCheckTest, TheNameInsertIsInTheAnsiCodePage) {
  object_.interfaces = {};
  area_.code_set = CODE_SET_UNICODE;
  EXPECT_EQ(check(id(1), false, "IFoo\xF0\x9F\x98\x80"), "222 IFoo_; end 222");
  area_.code_set = CODE_SET_ANSI;
  EXPECT_EQ(check(id(1), false, "IFoo\xF0\x9F\x98\x80"), "222 IFoo\xF0\x9F\x98\x80; end 222") << "as it is";
}

}  // namespace
