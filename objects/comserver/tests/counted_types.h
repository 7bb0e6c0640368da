// Type descriptions for the tests: a coclass implementing one dispatch
// interface, and a type library; each counts its references, and a type
// can be made to fail its attribute call with a given result.
#pragma once

#include "platform/com/com_objects.h"

namespace comserver_testing {

using platform::com::Guid;
using platform::com::Result;

// The count starts at 1 for the test's own reference, and release never deletes. An object can
// therefore live on the stack, and its count can still be read after reaching 0.
template <typename Interface>
class Counted : public Interface {
 public:
  Result query_interface(const Guid&, platform::com::Unknown** out) override {
    *out = nullptr;
    return platform::com::kNoInterface;
  }
  uint32_t add_ref() override { return ++count; }
  uint32_t release() override { return --count; }
  uint32_t count = 1;
};

class FakeType : public Counted<platform::com::TypeInfo> {
 public:
  // The implemented type is kept as a plain pointer without a reference, so it must outlive this
  // one. Without it the type reports 0 implemented types.
  FakeType(platform::com::TypeKind kind, Guid id, FakeType* implemented = nullptr) : implemented_(implemented) {
    attributes_.guid = id;
    attributes_.kind = kind;
    attributes_.implemented_types = implemented != nullptr ? 1 : 0;
  }
  Result type_attributes(platform::com::TypeAttributes** out) override {
    // Setting fails makes the call return before the out pointer is written.
    if (fails != platform::com::kOk) return fails;
    *out = &attributes_;
    return platform::com::kOk;
  }
  // The attributes are a member of the type, so there is nothing to free.
  void release_type_attributes(platform::com::TypeAttributes*) override {}
  Result containing_type_lib(platform::com::TypeLib**, uint32_t*) override { return platform::com::kFailed; }
  Result implemented_type_reference(uint32_t, uint32_t* reference) override {
    *reference = 7;
    return platform::com::kOk;
  }
  Result referenced_type_info(uint32_t, platform::com::TypeInfo** out) override {
    // The caller receives a reference of its own; one it forgets to release shows in the count.
    // Valid only for a type built with an implemented one.
    implemented_->add_ref();
    *out = implemented_;
    return platform::com::kOk;
  }
  Result fails = platform::com::kOk;

 private:
  platform::com::TypeAttributes attributes_{};
  FakeType* implemented_;
};

class FakeLibrary : public Counted<platform::com::TypeLib> {
 public:
  uint32_t type_info_count() override { return 0; }
  Result type_info(uint32_t, platform::com::TypeInfo**) override { return platform::com::kElementNotFound; }
};

inline Guid guid_of(uint8_t first, uint8_t last) {
  Guid id{};
  id.bytes[0] = first;
  id.bytes[15] = last;
  return id;
}

}  // namespace comserver_testing
