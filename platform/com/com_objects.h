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
inline constexpr Result kNotImplemented = 0x80004001u;
inline constexpr Result kInvalidArgument = 0x80070057u;
inline constexpr Result kNoAggregation = 0x80040110u;
inline constexpr Result kClassNotAvailable = 0x80040111u;
inline constexpr Result kClassNotRegistered = 0x80040154u;
inline constexpr Result kInvalidClassString = 0x800401F3u;
inline constexpr Result kServerNotFound = 0x800401F8u;  // the server's library cannot be loaded
inline constexpr Result kServerFailed = 0x800401F9u;    // the library has no class-object entry
inline constexpr Result kCannotOpenFile = 0x800401EAu;
inline constexpr Result kUnknownName = 0x80020006u;
inline constexpr Result kMemberNotFound = 0x80020003u;
inline constexpr Result kParameterNotFound = 0x80020004u;
inline constexpr Result kBadParameterCount = 0x8002000Eu;
inline constexpr Result kException = 0x80020009u;
inline constexpr Result kUnknownInterface = 0x80020001u;
inline constexpr Result kNoNamedArguments = 0x80020007u;
inline constexpr Result kUnexpected = 0x8000FFFFu;
inline constexpr Result kSelfRegisterClass = 0x80040201u;
inline constexpr Result kSelfRegisterTypeLib = 0x80040200u;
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
struct Variant;
struct DispatchParameters;
struct ExceptionInfo;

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
  // The numbers of members by name (the first name; the others are the
  // member's parameters), the names of a member (its own first), and the
  // name of the type itself (member -1) or of a member. Strings made with
  // bstr_allocate belong to the caller. Types that describe no members keep
  // the defaults.
  virtual Result ids_of_names(const char16_t* const* names, uint32_t count, int32_t* ids);
  virtual Result names(int32_t member, char16_t** names, uint32_t capacity, uint32_t* count);
  virtual Result documentation(int32_t member, char16_t** name);

 protected:
  ~TypeInfo() = default;
};

// A library of type descriptions, in index order.
class TypeLib : public Unknown {
 public:
  virtual uint32_t type_info_count() = 0;
  virtual Result type_info(uint32_t index, TypeInfo** out) = 0;
  // The type described by its identifier (kElementNotFound when none is).
  virtual Result type_info_of_guid(const Guid& id, TypeInfo** out);

 protected:
  ~TypeLib() = default;
};

// An automation object: its own type information, its members' numbers by
// name and the call of a member (a method, or a property read or written).
// Objects that describe themselves only keep the defaults, which find no
// member.
class Dispatch : public Unknown {
 public:
  // How many type descriptions type_info gives (0 or 1).
  virtual uint32_t type_info_count() { return 1; }
  virtual Result type_info(uint32_t index, uint32_t locale, TypeInfo** out) = 0;
  // `ids` receives one member number per name (kUnknownName when a name is
  // not a member).
  virtual Result ids_of_names(const Guid& reserved, const char16_t* const* names, uint32_t count,
                              uint32_t locale, int32_t* ids);
  // `kind` is a CallKind; `result` and `argument_error` may be null; on
  // kException `exception` holds what the member reported.
  virtual Result invoke(int32_t member, const Guid& reserved, uint32_t locale, uint16_t kind,
                        DispatchParameters* parameters, Variant* result, ExceptionInfo* exception,
                        uint32_t* argument_error);

 protected:
  ~Dispatch() = default;
};

// The identifiers of the two interfaces every automation object has.
extern const Guid kUnknownId;
extern const Guid kDispatchId;
// The null identifier, which calls of members pass as their reserved one.
extern const Guid kNullId;

}  // namespace platform::com
