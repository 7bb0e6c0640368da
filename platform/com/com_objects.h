// The least of a component object model that the runtime's object checks
// need, standing where COM would: interface identifiers, result codes,
// reference-counted objects that answer for their interfaces, automation
// objects with type information, and type libraries. Objects are C++
// classes; no binary layout of another system is imitated.
#pragma once

#include <cstdint>

namespace platform::com {

// A 16-byte interface or class identifier as programs keep it in memory:
// the first three fields little-endian, then eight bytes.
struct Guid {
  uint8_t bytes[16];
};
// Identifiers compare through libuuid's uuid_compare.
bool same_guid(const Guid& a, const Guid& b);

using Result = uint32_t;
inline constexpr Result kOk = 0;
inline constexpr Result kNoInterface = 0x80004002u;
inline constexpr Result kFailed = 0x80004005u;
inline constexpr Result kOutOfMemory = 0x8007000Eu;
inline constexpr Result kElementNotFound = 0x8002802Bu;
inline bool failed(Result result) { return (result & 0x80000000u) != 0; }

// The kinds of type a type library describes.
enum class TypeKind : uint32_t { kEnum, kRecord, kModule, kInterface, kDispatch, kCoclass, kAlias, kUnion };

struct TypeAttributes {
  Guid guid;
  TypeKind kind;
  uint16_t implemented_types;           // interfaces a class implements
};

// Every object: its interfaces by identifier, and a reference count.
class Unknown {
 public:
  // A pointer to the interface `id` with a reference added, or kNoInterface.
  virtual Result query_interface(const Guid& id, Unknown** out) = 0;
  virtual uint32_t add_ref() = 0;
  virtual uint32_t release() = 0;

 protected:
  ~Unknown() = default;
};

class TypeLib;

// The description of one type.
class TypeInfo : public Unknown {
 public:
  // Attributes to be given back with release_type_attributes.
  virtual Result type_attributes(TypeAttributes** out) = 0;
  virtual void release_type_attributes(TypeAttributes* attributes) = 0;
  virtual Result containing_type_lib(TypeLib** out, uint32_t* index) = 0;
  // The reference of implemented interface `index` of a class, and the
  // type information it refers to.
  virtual Result implemented_type_reference(uint32_t index, uint32_t* reference) = 0;
  virtual Result referenced_type_info(uint32_t reference, TypeInfo** out) = 0;

 protected:
  ~TypeInfo() = default;
};

// A library of type descriptions, in index order.
class TypeLib : public Unknown {
 public:
  virtual uint32_t type_info_count() = 0;
  virtual Result type_info(uint32_t index, TypeInfo** out) = 0;

 protected:
  ~TypeLib() = default;
};

// An automation object: its own type information.
class Dispatch : public Unknown {
 public:
  virtual Result type_info(uint32_t index, uint32_t locale, TypeInfo** out) = 0;

 protected:
  ~Dispatch() = default;
};

// The identifiers of the two interfaces every automation object has.
extern const Guid kUnknownId;
extern const Guid kDispatchId;

}  // namespace platform::com
