// The COM objects of COBOL classes and instances through their members, as
// COM clients call them, with records from QTR9MVTB. COBOL objects are
// SUBCLASS instances of the classroot test classes (their finalisations
// are counted). Every case ends with no live record.
#include <gtest/gtest.h>

#include "objects/automation/automation.h"
#include "objects/automation/ole_requests.h"
#include "objects/classroot/tests/played_program.h"
#include "objects/comserver/server_objects.h"
#include "objects/comserver/server_requests.h"
#include "objects/comserver/tests/counted_types.h"
#include "platform/com/dispatch_call.h"
#include "platform/com/safe_array.h"

namespace comserver_testing {
namespace {

namespace com = platform::com;
using classroot_testing::PlayedProgram;
using comserver::ClassObject;
using comserver::DispatchObject;
using comserver::OuterObject;

class ServerObjectsTest : public classroot_testing::ClassrootTest {
 protected:
  // A new class object arrives with a count of 0, so the add_ref here creates the caller's
  // reference; one release() then returns 0 and frees the record. wrap() needs no such step, since
  // its pair starts with one reference.
  static com::ClassFactory* new_class_object(PCB* pcb) {
    com::Unknown* made = nullptr;
    EXPECT_EQ(QTR9MVTB(pcb, comserver::MVTB_NEW_CLASS_OBJECT, &made), 0);
    made->add_ref();
    return static_cast<ClassObject*>(made);
  }
  // A wrapped COBOL object, as the conversions wrap one: the pair holds a
  // reference of its own, the caller one COM reference.
  static DispatchObject* wrap(PCB* pcb, const OBJECT_REFERENCE& object) {
    com::Unknown* made = nullptr;
    EXPECT_EQ(QTR9MVTB(pcb, comserver::MVTB_NEW_INSTANCE_PAIR, &made), 0);
    // Adoption adds a COBOL reference and leaves the caller's alone: a new instance has a count of
    // 2 afterwards. An empty reference is accepted too, for cases that need no COBOL object.
    comserver::adopt_cobol_object(pcb, made, object);
    return static_cast<DispatchObject*>(made);
  }
};

TEST_F(ServerObjectsTest, RecordsKeepTheirFieldsBehindTheTablePointer) {
  ClassObject a;
  OuterObject b;
  DispatchObject c;
  EXPECT_TRUE(comserver::fields_in_place(a, b, c));
}

TEST_F(ServerObjectsTest, NinetyThreeLiveObjectsMakeASecondBlockAndFreeingEmptiesThePool) {
  as_program([](PlayedProgram& program) {
    PCB* pcb = program.area->pcb;
    std::vector<com::ClassFactory*> made;
    // A block holds 92 records, so these fill the first one exactly and the 93rd object opens the
    // second.
    for (int i = 0; i < 92; ++i) made.push_back(new_class_object(pcb));
    EXPECT_EQ(comserver::pool_blocks(pcb), 1u);
    made.push_back(new_class_object(pcb));
    EXPECT_EQ(comserver::pool_blocks(pcb), 2u);
    EXPECT_EQ(comserver::live_records(pcb), 93u);
    // Freeing the records brings the live count to 0 but keeps both blocks for reuse.
    for (auto* object : made) EXPECT_EQ(object->release(), 0u);
    EXPECT_EQ(comserver::live_records(pcb), 0u);
    // The freed records are used again before any new block.
    com::ClassFactory* again = new_class_object(pcb);
    EXPECT_EQ(comserver::pool_blocks(pcb), 2u);
    again->release();
    // Sent once the last record is free; it drops the pool's tables and clears their pointer in
    // the PCB.
    EXPECT_EQ(QTR9MVTB(pcb, comserver::MVTB_PROCESS_END, nullptr), 0);
    EXPECT_EQ(pcb->com_server_tables, nullptr);
  });
}

TEST_F(ServerObjectsTest, ClassObjectAnswersForItsInterfacesAndRefusesAggregationOfOthers) {
  as_program([](PlayedProgram& program) {
    PCB* pcb = program.area->pcb;
    com::ClassFactory* factory = new_class_object(pcb);
    struct Case {
      const com::Guid* id;
      com::Result result;
    };
    for (const Case& c : {Case{&com::kUnknownId, com::kOk}, Case{&com::kClassFactoryId, com::kOk},
                          Case{&com::kDispatchId, com::kNoInterface}}) {
      // Starts as a non-null junk value, so the null check below proves that a refused query
      // really stores null.
      com::Unknown* out = reinterpret_cast<com::Unknown*>(1);
      EXPECT_EQ(factory->query_interface(*c.id, &out), c.result);
      if (c.result == com::kOk) {
        EXPECT_EQ(out, factory);
        // A successful query added a reference. It goes back here, or the final release would not
        // return 0.
        out->release();
      } else {
        EXPECT_EQ(out, nullptr);
      }
    }
    void* out = reinterpret_cast<void*>(1);
    com::Unknown* aggregate = factory;  // any outer object: COBOL is never called
    // COM lets an aggregating caller ask for IUnknown alone, so an outer object together with
    // IDispatch is refused and the output cleared.
    EXPECT_EQ(factory->create_instance(aggregate, com::kDispatchId, &out), com::kNoAggregation);
    EXPECT_EQ(out, nullptr);
    EXPECT_EQ(factory->release(), 0u);
    EXPECT_EQ(comserver::live_records(pcb), 0u);
  });
}

TEST_F(ServerObjectsTest, ALockedClassObjectOutlivesItsLastReleaseAndItsUnlock) {
  as_program([](PlayedProgram& program) {
    PCB* pcb = program.area->pcb;
    com::ClassFactory* factory = new_class_object(pcb);
    EXPECT_EQ(factory->lock_server(true), com::kOk);
    // The count reaches 0 but the lock keeps the record, which is what allows the calls below
    // through the same pointer.
    EXPECT_EQ(factory->release(), 0u);
    EXPECT_EQ(comserver::live_records(pcb), 1u);
    // Unlocking does not free the record by itself. It goes at the next release that reaches 0
    // with no lock held, hence the add_ref and release pair that follows.
    factory->lock_server(false);
    EXPECT_EQ(comserver::live_records(pcb), 1u);
    factory->add_ref();
    EXPECT_EQ(factory->release(), 0u);
    EXPECT_EQ(comserver::live_records(pcb), 0u);
  });
}

TEST_F(ServerObjectsTest, OuterObjectGivesTheDispatchObjectForTheClassInterfaceOnly) {
  as_program([](PlayedProgram& program) {
    PCB* pcb = program.area->pcb;
    FakeType interface(com::TypeKind::kDispatch, guid_of(0x44, 1));
    FakeType coclass(com::TypeKind::kCoclass, guid_of(0x45, 1), &interface);
    // No COBOL instance is needed, because these queries are answered from the pair and its type
    // information.
    DispatchObject* dispatch = wrap(pcb, OBJECT_REFERENCE{});
    // The field is set directly, so the pair's reference must be added by hand: the count goes
    // from 1 to 2 and returns to 1 when the pair is freed.
    coclass.add_ref();
    dispatch->fields.type_info = &coclass;
    com::Unknown* outer = dispatch->fields.outer;
    struct Case {
      const char* what;
      com::Guid id;
      com::Result fails;
      com::Result result;
      com::Unknown* answer;
    };
    // The fails column is what the fake interface reports while it is being matched. Lack of
    // storage is passed on unchanged, while a general failure turns into kUnexpected; in both
    // cases the output is null.
    const Case cases[] = {
        {"IUnknown", com::kUnknownId, com::kOk, com::kOk, outer},
        {"IDispatch", com::kDispatchId, com::kOk, com::kOk, dispatch},
        {"the class's dispatch interface", guid_of(0x44, 1), com::kOk, com::kOk, dispatch},
        {"an unrelated interface", guid_of(0x44, 2), com::kOk, com::kNoInterface, nullptr},
        {"type information short of storage", guid_of(0x44, 1), com::kOutOfMemory, com::kOutOfMemory, nullptr},
        {"type information failing", guid_of(0x44, 1), com::kFailed, com::kUnexpected, nullptr},
    };
    for (const Case& c : cases) {
      // Set again for every row, so a failure does not carry over into the next query.
      interface.fails = c.fails;
      com::Unknown* out = reinterpret_cast<com::Unknown*>(1);
      EXPECT_EQ(dispatch->query_interface(c.id, &out), c.result) << c.what;
      EXPECT_EQ(out, c.answer) << c.what;
      if (out != nullptr) out->release();
    }
    // Back at its starting count: the matching gave back whatever references it took, on the
    // failing paths too.
    EXPECT_EQ(interface.count, 1u);
    com::TypeInfo* info = nullptr;
    // Index 0 is the only type information offered; a null output pointer gets the same error as a
    // wrong index.
    EXPECT_EQ(dispatch->type_info(1, 0, &info), com::kElementNotFound);
    EXPECT_EQ(dispatch->type_info(0, 0, nullptr), com::kElementNotFound);
    ASSERT_EQ(dispatch->type_info(0, 0, &info), com::kOk);
    EXPECT_EQ(info, &coclass);
    info->release();
    const char16_t* names[] = {u"DEPOSIT"};
    int32_t id = 0;
    // IDispatch reserves this id argument, which must be the null GUID; another value is refused
    // here and in invoke.
    EXPECT_EQ(dispatch->ids_of_names(guid_of(1, 1), names, 1, 0, &id), com::kUnknownInterface);
    EXPECT_EQ(dispatch->invoke(1, guid_of(1, 1), 0, com::kCallMethod, nullptr, nullptr, nullptr, nullptr),
              com::kUnknownInterface);
    EXPECT_EQ(dispatch->release(), 0u);
    EXPECT_EQ(coclass.count, 1u);  // the pair's reference went with it
    EXPECT_EQ(comserver::live_records(pcb), 0u);
  });
}

TEST_F(ServerObjectsTest, TheLastReleaseOfAWrappedInstanceFinalisesItOnce) {
  as_program([](PlayedProgram& program) {
    PCB* pcb = program.area->pcb;
    OBJECT_REFERENCE made = classroot_testing::new_subclass(program);
    DispatchObject* dispatch = wrap(pcb, made);
    // Drops the test's own reference and leaves the pair's as the last one, so the instance now
    // lives exactly as long as the COM object.
    object_units::set_null(program, made);
    int32_t finalised = subclass_finalizations();
    com::Unknown* outer = nullptr;
    ASSERT_EQ(dispatch->query_interface(com::kUnknownId, &outer), com::kOk);
    // Both interfaces share one count: two references are held, so this release returns 1 and the
    // instance stays until the outer one is released.
    EXPECT_EQ(dispatch->release(), 1u);
    EXPECT_EQ(subclass_finalizations(), finalised);
    EXPECT_EQ(outer->release(), 0u);
    EXPECT_EQ(subclass_finalizations(), finalised + 1);
    EXPECT_EQ(comserver::live_records(pcb), 0u);
  });
}

TEST_F(ServerObjectsTest, WhileComIsLeftAtTheEndTheCobolObjectIsNotTouched) {
  as_program([](PlayedProgram& program) {
    PCB* pcb = program.area->pcb;
    OBJECT_REFERENCE made = classroot_testing::new_subclass(program);
    DispatchObject* dispatch = wrap(pcb, made);
    int32_t finalised = subclass_finalizations();
    // With this flag set, the last release gives up the COM side without giving back its COBOL
    // reference. It is cleared straight afterwards so that the cleanup below runs normally.
    pcb->com_options |= PCB_COM_ENDING;
    EXPECT_EQ(dispatch->release(), 0u);
    pcb->com_options &= ~PCB_COM_ENDING;
    EXPECT_EQ(subclass_finalizations(), finalised);
    EXPECT_EQ(made.header->count, 2);  // ours and the one the pair did not give back
    // Stands in for the reference the pair kept, taking the count from 2 to 1. Without it set_null
    // would leave the count at 1 and the instance would not be finalised.
    --made.header->count;
    object_units::set_null(program, made);
    EXPECT_EQ(subclass_finalizations(), finalised + 1);
  });
}

}  // namespace
}  // namespace comserver_testing

namespace comserver_testing {
namespace {

// The conversions of the OLE classes wrap a COBOL object passed to COM
// through the support's request 8: the variant holds the one COM
// reference, the pair one COBOL reference, which goes at the variant's
// clearing.
TEST_F(ServerObjectsTest, AConvertedCobolObjectIsWrappedUntilTheVariantLetsGo) {
  as_program([](PlayedProgram& program) {
    OBJECT_REFERENCE made = classroot_testing::new_subclass(program);
    automation::ITEM_ATTRIBUTE attribute{};
    attribute.block_length = sizeof attribute;
    attribute.code = automation::ITEM_CODE_OBJECT_REFERENCE;
    attribute.length = 8;
    attribute.flags = automation::ITEM_TYPED_OBJECT;
    attribute.class_name_offset = 1;  // SUBCLASS
    com::Variant v{};
    // Names the COBOL reference as the source and the empty variant as the target; the wrap option
    // asks for a COM object around the instance.
    automation::CONVERSION_REQUEST request{&attribute, &made, &v, classroot_testing::kNamePool,
                                          automation::OLE_CODE_SET_ANSI, automation::OLE_OPTION_WRAP_COBOL_OBJECT, 0, 0};
    ASSERT_EQ(QTR9OCNV(reinterpret_cast<intptr_t>(program.area), automation::OCNV_INTO_NEW_VARIANT,
                       reinterpret_cast<intptr_t>(&request), 0, 0, 0, 0, 0),
              0);
    // Checked before the variant's pointer is used as a COM object below.
    ASSERT_EQ(v.type, com::kVtDispatch);
    // From here the instance is kept alive by the wrapper in the variant alone.
    object_units::set_null(program, made);
    int32_t finalised = subclass_finalizations();
    com::Unknown* identity = nullptr;
    ASSERT_EQ(static_cast<com::Unknown*>(v.pointer)->query_interface(com::kUnknownId, &identity), com::kOk);
    // A result of 1 after giving back the queried reference shows that the variant holds exactly
    // one.
    EXPECT_EQ(identity->release(), 1u);
    // Clearing a dispatch variant releases its pointer. That was the last COM reference, so the
    // pair goes and the instance is finalised with it.
    com::variant_clear(v);
    EXPECT_EQ(subclass_finalizations(), finalised + 1);
    EXPECT_EQ(comserver::live_records(program.area->pcb), 0u);
  });
}

}  // namespace
}  // namespace comserver_testing
