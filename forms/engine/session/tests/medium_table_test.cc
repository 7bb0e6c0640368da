// The medium table of a session: its lists, the codes of every loader
// result, and the media the application registers and deletes.
#include <cstring>
#include <map>

#include "forms/engine/form_model/medium_model.h"
#include "forms/engine/medium_table/medium_table.h"
#include "forms/engine/session/tests/session_fixture.h"

namespace engine_testing {
namespace {

using formengine::Medt;
using formengine::MedtEntry;

// A loader double: find_or_load answers what the test sets, registering a
// loaded medium of that name when it answers success.
struct LoaderDouble {
  static inline int32_t result = 0;
  static inline int32_t kind = 0;
  static inline int32_t detail = 0;
  static inline uint32_t image_size = 0;
  static int32_t find_or_load(Medt* medt, const char* name) {
    medt->error_kind = kind;
    medt->error_detail = detail;
    if (result >= 0 && formengine::default_medium_loader().find(medt, name) == nullptr) {
      formengine::default_medium_loader().register_table(medt, name, medt);
      formengine::default_medium_loader().find(medt, name)->state = formengine::kMediumLoaded;
    }
    return result;
  }
  static uint32_t record_image_size(void*) { return image_size; }
  // The double's media have constants of a form without settings.
  static void* constants(void* medium) { return medium != nullptr ? &form_constants : nullptr; }
  static inline formengine::form_model::PMedConst form_constants{};
};

class MediumTable : public SessionTest {
 protected:
  void SetUp() override {
    session_ = open_plain("MEDCNT 3\nMEDDIR /srv/forms\n");
    ASSERT_NE(session_, -1);
    loader_ = formengine::default_medium_loader();
    loader_.find_or_load = LoaderDouble::find_or_load;
    loader_.record_image_size = LoaderDouble::record_image_size;
    loader_.constants = LoaderDouble::constants;
    before_ = formengine::set_medium_loader(&loader_);
    Zqccm_ErrInit(&ctx_);
  }
  void TearDown() override {
    EXPECT_EQ(close(session_), 0);  // the double's media are released by the double
    formengine::set_medium_loader(before_);
  }
  Medt* medt() { return block(session_)->medt; }
  int count(MedtEntry* head) {
    int n = 0;
    for (MedtEntry* node = head; node != nullptr; node = node->next) ++n;
    return n;
  }

  intptr_t session_ = -1;
  formengine::MediumLoader loader_{};
  const formengine::MediumLoader* before_ = nullptr;
  ZqErrCtx ctx_{};
};

TEST_F(MediumTable, NewTableChainsEveryNodeIntoTheFreeList) {
  Medt* table = medt();
  EXPECT_STREQ(table->eye_catcher, "MEDT");
  EXPECT_EQ(table->count, 3);
  EXPECT_EQ(table->used_head, nullptr);
  EXPECT_EQ(table->used_tail, nullptr);
  ASSERT_EQ(count(table->free_head), 3);
  EXPECT_EQ(table->free_head->previous, nullptr);
  EXPECT_EQ(table->free_tail->next, nullptr);
  EXPECT_EQ(table->free_head->next->next, table->free_tail);
  EXPECT_EQ(table->free_tail->previous->previous, table->free_head);
  EXPECT_STREQ(table->media_folder, "/srv/forms");
  EXPECT_EQ(table->mode_flags, 1u);
  EXPECT_EQ(table->session, block(session_));
}

TEST_F(MediumTable, EveryLoaderResultHasItsCode) {
  struct Case { int32_t result; int32_t kind; uint32_t code; };
  const Case cases[] = {
      {-3, 0, 0x30504338},   {-2, 0, 0x30503338},   {-1, -11, 0x30523332}, {-1, -5, 0x30513332},
      {-1, -4, 0x30503338},  {-1, -3, 0x30503332},  {-1, -2, 0x00504337},  {-1, -1, 0x00503233},
      {-1, -7, 0x30503232},  {-4, -6, 0x30503232},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    LoaderDouble::result = c.result;
    LoaderDouble::kind = c.kind;
    LoaderDouble::detail = 0x55;
    EXPECT_EQ(zqccm100_mcntl(&ctx_, block(session_), "FORM1"), -1);
    EXPECT_EQ(ctx_.primary.code, c.code);
    if (c.result == -1 || c.result == -4) {
      EXPECT_EQ(ctx_.primary.value, 0x55u);
    }
  }
  for (int32_t found : {0, 1, 2}) {
    LoaderDouble::result = found;
    block(session_)->form_changed = 0;
    EXPECT_EQ(zqccm100_mcntl(&ctx_, block(session_), "FORM1"), 0);
    EXPECT_EQ(block(session_)->form_changed, 1);
    EXPECT_NE(block(session_)->current_form, nullptr);
  }
}

TEST_F(MediumTable, RecordShorterThanTheFormsImageDropsTheForm) {
  LoaderDouble::result = 0;
  LoaderDouble::image_size = 200;
  block(session_)->record_length = 100;
  EXPECT_EQ(zqccm100_mcntl(&ctx_, block(session_), "WIDE"), -1);
  EXPECT_EQ(ctx_.primary.code, 0x30503038u);
  EXPECT_EQ(count(medt()->used_head), 0);
  LoaderDouble::image_size = 0;
}

TEST_F(MediumTable, ApplicationMedia) {
  int table_a = 0, table_b = 0;
  ASSERT_EQ(zqccm102_ument(&ctx_, medt(), "APP", &table_a, block(session_)), 0);
  ASSERT_EQ(zqccm102_ument(&ctx_, medt(), "APP", &table_b, block(session_)), 0);  // replaced
  EXPECT_EQ(count(medt()->used_head), 1);
  EXPECT_EQ(medt()->used_head->medium, &table_b);

  LoaderDouble::result = 0;
  ASSERT_EQ(zqccm100_mcntl(&ctx_, block(session_), "FILEFORM"), 0);
  EXPECT_EQ(zqccm102_ument(&ctx_, medt(), "FILEFORM", &table_a, block(session_)), -1);
  EXPECT_EQ(ctx_.primary.code, 0x30504347u);  // "CG"
  EXPECT_EQ(zqccm103_umdel(&ctx_, block(session_), "FILEFORM"), -1);
  EXPECT_EQ(ctx_.primary.code, 0x30504339u);
  EXPECT_EQ(zqccm103_umdel(&ctx_, block(session_), "NONE"), -1);
  EXPECT_EQ(ctx_.primary.code, 0x30514339u);

  ASSERT_EQ(zqccm102_ument(&ctx_, medt(), "THIRD", &table_a, block(session_)), 0);
  EXPECT_EQ(zqccm102_ument(&ctx_, medt(), "FOURTH", &table_a, block(session_)), -1);
  EXPECT_EQ(ctx_.primary.code, 0x30504338u);  // no free node

  block(session_)->print_mode = 0;
  block(session_)->vertical_position = 1440;
  ASSERT_EQ(zqccm103_umdel(&ctx_, block(session_), "APP"), 0);
  EXPECT_EQ(block(session_)->vertical_position, 0u);  // the page was ended first
  EXPECT_EQ(count(medt()->used_head), 2);
  EXPECT_EQ(count(medt()->free_head), 1);

  block(session_)->print_mode = 4;
  block(session_)->output_pending = 1;
  EXPECT_EQ(zqccm103_umdel(&ctx_, block(session_), "THIRD"), -1);
  EXPECT_EQ(ctx_.primary.code, 0x30903638u);
  block(session_)->output_pending = 0;
}

TEST_F(MediumTable, FormNamedByAWriteGoesThroughTheLoader) {
  LoaderDouble::result = -1;
  LoaderDouble::kind = -1;
  plain_write();
  set_text(10, "MISSING ");
  EXPECT_EQ(ZelpWriteLib(session_, &ctl_, data_), -1);
  EXPECT_EQ(status(), "23");
  EXPECT_EQ(detail(), 0x0050);
  LoaderDouble::result = 0;
  EXPECT_EQ(ZelpWriteLib(session_, &ctl_, data_), 0);
  EXPECT_STREQ(block(session_)->ditbl->form_file, "MISSING");
}

}  // namespace
}  // namespace engine_testing
