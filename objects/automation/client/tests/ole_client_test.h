// Tests of the OLE classes as compiled programs use them: INVOKE requests
// built with their argument lists and handed to the classes' entries, the
// fixture server registered in a settings store under a temporary root,
// messages and the abnormal end recorded. Every test ends with no server
// object alive.
#pragma once

#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "objects/automation/automation.h"
#include "objects/automation/client/tests/fixture/fixture_server.h"
#include "objects/automation/ole_requests.h"
#include "runtime/core/tests/recorded_program_test.h"
#include "testing/scoped_env.h"
#include "testing/temp_dir.h"

namespace automation_testing {

using automation::ITEM_ATTRIBUTE;

// The program's name pool: the class names typed references give.
inline constexpr uint32_t kOlePool = 0, kArrayPool = 8, kExceptionPool = 24, kOtherPool = 40;
inline const uint8_t kNamePool[64] = "\x04*OLE\0\0\0\x0A*OLE-ARRAY\0\0\0\0\0\x0E*OLE-EXCEPTION\0\x05OTHER";

struct Item {
  ITEM_ATTRIBUTE attribute{};
  void* data = nullptr;
};

Item text_item(std::string& text, uint8_t code = automation::ITEM_CODE_ALPHANUMERIC);
Item national_item(std::u16string& text);
Item binary_item(int32_t& value, uint8_t digits = 9);
Item half_item(int16_t& value);
Item pointer_item(void*& value);
Item reference_item(OBJECT_REFERENCE& reference, uint32_t pool_offset = kOlePool);
Item omitted_item();
// Any attribute code and shape.
Item raw_item(void* data, uint8_t code, uint32_t length, uint8_t digits = 0, int16_t scale = 0, bool is_signed = false);

struct Invoke {
  Invoke(std::string name, std::vector<Item> usings, std::optional<Item> returning = std::nullopt,
         OBJECT_HEADER* target = nullptr);
  automation::INVOKE_REQUEST* request() { return reinterpret_cast<automation::INVOKE_REQUEST*>(words.data()); }
  std::string name;
  std::vector<uint8_t> list;
  METHOD_DESCRIPTOR method{};
  std::vector<void*> words;
};

class OleClientTest : public core_testing::RecordedProgramTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Calls a class's entry; the messages issued, then "end N" when the run
  // would have ended (empty when the request did what it should).
  std::string call(VectorRoutine entry, Invoke& invoke, int32_t code);
  std::string ole(Invoke& invoke, int32_t code = automation::OLE_CODE_INSTANCE) { return call(QTR9OLE0, invoke, code); }
  std::string array(Invoke& invoke, int32_t code = automation::OLE_CODE_INSTANCE) {
    return call(QTR9OARY, invoke, code);
  }
  std::string exception(Invoke& invoke, int32_t code = automation::OLE_CODE_INSTANCE) {
    return call(QTR9OEXP, invoke, code);
  }
  // A new fixture object in an *OLE reference.
  OBJECT_REFERENCE create();
  void release(OBJECT_REFERENCE& reference);

  void use_unicode(bool big_endian = false);

  testing_support::TempDir registry_;
  std::optional<testing_support::ScopedEnv> registry_root_;
  std::string server_path_;
};

// Runs the OLE classes in a process of their own.
int32_t live_server_objects();

}  // namespace automation_testing
