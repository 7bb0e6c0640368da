/*
 * Makes a transaction server context callable by member name, each context being a linked pair of
 * records with one lifetime. new_context_pair links the two with count 0; its caller then stores
 * the server interface in the dispatch object and takes the first reference. A call goes through
 * ids_of_names, which turns a name into a DISPID, and then invoke, which checks call kind, range
 * and argument count before the server is reached. Both objects count on the outer one, whose last
 * release lets go of the server interface before the record.
 */
#include "objects/txncontext/context_objects.h"

#include <new>
#include <span>

#include "outside/txnserver/transaction_server.h"
#include "platform/com/activation.h"
#include "platform/com/dispatch_call.h"
#include "platform/com/variant.h"

namespace txncontext {

namespace com = platform::com;
using com::Guid;
using com::Result;
using com::Unknown;
using com::Variant;

namespace {

// The ids are also the case labels in call_object_context and, less one, the indexes into
// kObjectContextArguments, so a new member has to be entered in all three places.
constexpr MemberName kObjectContextNames[] = {
    {1, u"CreateInstance"}, {2, u"DisableCommit"},     {3, u"EnableCommit"}, {4, u"IsCallerInRole"},
    {5, u"IsInTransaction"}, {6, u"IsSecurityEnabled"}, {7, u"SetAbort"},     {8, u"SetComplete"},
};
constexpr MemberName kTransactionContextNames[] = {{1, u"Abort"}, {2, u"Commit"}, {3, u"CreateInstance"}};

std::span<const MemberName> names_of(ContextKind kind) {
  if (kind == ContextKind::kObject) return kObjectContextNames;
  return kTransactionContextNames;
}

// The argument count of each member, by DISPID from 1.
constexpr uint32_t kObjectContextArguments[] = {1, 0, 0, 1, 0, 0, 0, 0};
// invoke reads entry member - 1: CreateInstance has DISPID 3 here, so index 2 gives its one
// argument.
constexpr uint32_t kTransactionContextArguments[] = {0, 0, 1};

// Folds A to Z only, which is enough because the fixed names hold no other letters.
char16_t lower(char16_t c) { return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c + 32) : c; }
bool same_name(const char16_t* a, const char16_t* b) {
  for (; *a != 0 && *b != 0; ++a, ++b) {
    if (lower(*a) != lower(*b)) return false;
  }
  // The loop stops at the first terminator, so both must end together: "SetCompleted" against
  // "SetComplete" compares 'd' with 0 and fails.
  return *a == *b;
}

// A text argument as a string (the caller's value changed to VT_BSTR).
Result text_argument(const com::DispatchParameters& parameters, Variant& text, uint32_t* argument_error) {
  // Reading the first argument unchecked relies on invoke having matched the count with the table,
  // which is 1 for the members that come here.
  const Variant& given = parameters.arguments[0];
  // A by-reference variant is followed one level, to the value the caller's variable holds.
  const Variant& value = given.type == (com::kVtByRef | com::kVtVariant)
                             ? *static_cast<const Variant*>(given.pointer)
                             : given;
  if (com::failed(com::change_type(text, value, 0, com::kVtBstr))) {
    if (argument_error != nullptr) *argument_error = 1;
    return com::kTypeMismatch;
  }
  return com::kOk;
}

// Sets the type without clearing, since invoke has already cleared the result. True is stored as
// -1, the automation value with all bits set.
void store_boolean(Variant* result, bool value) {
  if (result == nullptr) return;
  result->type = com::kVtBool;
  result->boolean = value ? -1 : 0;
}

// CreateInstance of either context: the class the ProgID names, asked for
// its IDispatch.
template <typename Context>
Result create_by_prog_id(Context* context, const com::DispatchParameters& parameters, Variant* result,
                         uint32_t* argument_error) {
  Variant text{};
  Result outcome = text_argument(parameters, text, argument_error);
  if (com::failed(outcome)) return outcome;
  Guid class_id{};
  outcome = com::class_id_from_prog_id(std::u16string_view(text.bstr, com::bstr_length(text.bstr)), &class_id);
  // The text is freed before the outcome is looked at, so a ProgID that names no class does not
  // leak it.
  com::variant_clear(text);
  if (com::failed(outcome)) return outcome;
  void* made = nullptr;
  outcome = context->create_instance(class_id, com::kDispatchId, &made);
  if (com::failed(outcome)) return outcome;
  if (result == nullptr) {
    // With no result to take it over, the new object's reference is dropped here; otherwise the
    // result owns that reference.
    static_cast<Unknown*>(made)->release();
  } else {
    result->type = com::kVtDispatch;
    result->pointer = made;
  }
  return com::kOk;
}

Result call_object_context(txnserver::ObjectContext* context, int32_t member,
                           const com::DispatchParameters& parameters, Variant* result, uint32_t* argument_error) {
  switch (member) {
    case 1: return create_by_prog_id(context, parameters, result, argument_error);
    case 2: return context->disable_commit();
    case 3: return context->enable_commit();
    case 4: {
      Variant role{};
      Result outcome = text_argument(parameters, role, argument_error);
      if (com::failed(outcome)) return outcome;
      bool in_role = false;
      outcome = context->is_caller_in_role(role.bstr, &in_role);
      // Cleared on success and failure alike, once the server has read the role. The answer is
      // stored only when the call succeeded.
      com::variant_clear(role);
      if (!com::failed(outcome)) store_boolean(result, in_role);
      return outcome;
    }
    case 5: store_boolean(result, context->is_in_transaction()); return com::kOk;
    case 6: store_boolean(result, context->is_security_enabled()); return com::kOk;
    case 7: return context->set_abort();
    // Only 8 can arrive here, as invoke refuses DISPIDs outside 1 to 8 for this kind.
    default: return context->set_complete();
  }
}

Result call_transaction_context(txnserver::TransactionContext* context, int32_t member,
                                const com::DispatchParameters& parameters, Variant* result,
                                uint32_t* argument_error) {
  switch (member) {
    case 1: return context->abort();
    case 2: return context->commit();
    default: return create_by_prog_id(context, parameters, result, argument_error);
  }
}

}  // namespace

// IUnknown is always answered with the outer object, whichever of the pair is asked, so that
// callers comparing identities see one object. IDispatch gives the partner; the reference taken on
// either lands in the same count.
Result ContextOuter::query_interface(const Guid& id, Unknown** out) {
  *out = nullptr;
  if (com::same_guid(id, com::kUnknownId)) {
    *out = this;
  } else if (com::same_guid(id, com::kDispatchId)) {
    *out = fields.partner;
  } else {
    return com::kNoInterface;
  }
  (*out)->add_ref();
  return com::kOk;
}

uint32_t ContextOuter::add_ref() { return fields.count.fetch_add(1) + 1; }

// The decrement and the test use one atomic result, so exactly one caller sees 0 and does the
// cleanup. The server interface is released first, while the dispatch record that holds it is
// still there.
uint32_t ContextOuter::release() {
  uint32_t left = fields.count.fetch_sub(1) - 1;
  if (left != 0) return left;
  auto* dispatch = static_cast<ContextDispatch*>(fields.partner);
  if (dispatch->server != nullptr) dispatch->server->release();
  // The request takes the address of a pointer, hence the local copy of this. No member may be
  // touched after the call, as the record has been handed back.
  Unknown* record = this;
  fields.pcb->vector.QTR9MVTB(reinterpret_cast<intptr_t>(fields.pcb), comserver::MVTB_FREE_RECORD,
                              reinterpret_cast<intptr_t>(&record), 0, 0, 0, 0, 0);
  return 0;
}

// These three forward to the outer object; the dispatch object's own count field stays unused.
Result ContextDispatch::query_interface(const Guid& id, Unknown** out) { return fields.partner->query_interface(id, out); }
uint32_t ContextDispatch::add_ref() { return fields.partner->add_ref(); }
uint32_t ContextDispatch::release() { return fields.partner->release(); }

Result ContextDispatch::type_info(uint32_t index, uint32_t, com::TypeInfo** out) {
  if (out == nullptr || index != 0) return com::kElementNotFound;
  *out = nullptr;
  return com::kOk;
}

Result ContextDispatch::ids_of_names(const Guid& reserved, const char16_t* const* names, uint32_t count, uint32_t,
                                     int32_t* ids) {
  if (!com::same_guid(reserved, com::kNullId)) return com::kUnknownInterface;
  if (count == 0 || names == nullptr || names[0] == nullptr) return com::kUnknownName;
  // Only names[0], the member name, is searched for, in the table of this context's kind.
  for (const MemberName& entry : names_of(kind)) {
    if (same_name(names[0], entry.name)) {
      ids[0] = entry.id;
      return com::kOk;
    }
  }
  return com::kUnknownName;
}

Result ContextDispatch::invoke(int32_t member, const Guid& reserved, uint32_t, uint16_t call_kind,
                               com::DispatchParameters* parameters, Variant* result, com::ExceptionInfo*,
                               uint32_t* argument_error) {
  if (!com::same_guid(reserved, com::kNullId)) return com::kUnknownInterface;
  if (call_kind != com::kCallMethod) return com::kMemberNotFound;
  std::span<const uint32_t> arguments = kind == ContextKind::kObject ? std::span<const uint32_t>(kObjectContextArguments)
                                                                     : std::span<const uint32_t>(kTransactionContextArguments);
  // Has to come before the table is indexed with member - 1: DISPID 4 is valid for an object
  // context but refused for a transaction context, which has three members.
  if (member < 1 || static_cast<size_t>(member) > arguments.size()) return com::kMemberNotFound;
  if (com::parameters_missing(parameters)) return com::kInvalidArgument;
  com::DispatchParameters none{};
  // Without a parameter block an empty one stands in, so a member with no arguments passes the
  // count check.
  const com::DispatchParameters& given = parameters != nullptr ? *parameters : none;
  if (given.count != arguments[member - 1]) return com::kBadParameterCount;
  // Cleared only after the checks, so a refused call leaves the caller's result as it was, while a
  // method that gives no value leaves it empty.
  if (result != nullptr) com::variant_clear(*result);
  // The static casts are right only if kind matches the interface stored in server; nothing checks
  // this at run time.
  if (kind == ContextKind::kObject) {
    return call_object_context(static_cast<txnserver::ObjectContext*>(server), member, given, result, argument_error);
  }
  return call_transaction_context(static_cast<txnserver::TransactionContext*>(server), member, given, result,
                                  argument_error);
}

ContextDispatch* new_context_pair(PCB* pcb, ContextKind kind) {
  void* outer_storage = comserver::take_record(pcb, comserver::kContextRecordsPerBlock);
  if (outer_storage == nullptr) return nullptr;
  void* dispatch_storage = comserver::take_record(pcb, comserver::kContextRecordsPerBlock);
  if (dispatch_storage == nullptr) {
    // The first record goes back when the second cannot be had, so a caller sees a whole pair or
    // null.
    comserver::give_back_record(pcb, outer_storage);
    return nullptr;
  }
  auto* outer = new (outer_storage) ContextOuter;
  auto* dispatch = new (dispatch_storage) ContextDispatch;
  outer->fields.flags = comserver::kOuterRecord | comserver::kContextRecord;
  dispatch->fields.flags = comserver::kDispatchRecord | comserver::kContextRecord;
  outer->fields.pcb = dispatch->fields.pcb = pcb;
  outer->fields.partner = dispatch;
  // The dispatch object reaches the outer one by both fields: partner serves the forwarded calls,
  // outer serves free_context_pair.
  dispatch->fields.partner = dispatch->fields.outer = outer;
  dispatch->kind = kind;
  return dispatch;
}

// The outer record goes first because its address is read from the dispatch record. No server
// interface is released here.
void free_context_pair(PCB* pcb, ContextDispatch* dispatch) {
  comserver::give_back_record(pcb, dispatch->fields.outer);
  comserver::give_back_record(pcb, dispatch);
}

}  // namespace txncontext
