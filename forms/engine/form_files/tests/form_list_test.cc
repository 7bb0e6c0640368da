// The engine's form loader on a session's medium table: folder and suffix
// search, found and loaded results, eviction, and the codes of its failures.
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "forms/aux/netfetch/tests/local_servers.h"
#include "forms/engine/formdefs/tests/read/read_fixture.h"
#include "forms/engine/form_model/access_table.h"
#include "forms/engine/form_model/binary_medium.h"
#include "forms/engine/form_model/formdefs_read.h"
#include "forms/engine/form_model/tests/form_file_builder.h"
#include "forms/engine/form_model/medium_model.h"
#include "forms/engine/medium_table/medium_table.h"
#include "forms/engine/result/log_glue.h"
#include "forms/engine/session/tests/session_fixture.h"

namespace engine_testing {
namespace {

using formengine::Medt;
using formengine::MedtEntry;
namespace fs = std::filesystem;

const std::string kForm = std::string(FORMDEFS_FIXTURES) + "/class0_v11_a.fdi";

class FormList : public SessionTest {
 protected:
  void SetUp() override {
    // formdefs keeps a registry for the life of the process image: keep the
    // library loaded so that a medium's release does not strand it.
    uint32_t error = 0;
    static ExZqTbl* context = ExZqModOpen(&error);
    static void* held = ExZqModLoad(ExZqModGetName(context, formengine::form_model::kFormdefsModule), &error);
    (void)held;
    Zqccm_ErrInit(&ctx_);
  }
  void TearDown() override {
    if (session_ != -1) {
      EXPECT_EQ(close(session_), 0);
    }
  }
  void open_with(const std::string& folders, const std::string& suffix = "pmd", int nodes = 3) {
    session_ = open_plain("MEDCNT " + std::to_string(nodes) + "\nMEDDIR " + folders + "\nMEDSUF " + suffix + "\n");
    ASSERT_NE(session_, -1);
  }
  std::string folder(const std::string& name) {
    const std::string path = dir_.file(name);
    fs::create_directories(path);
    return path;
  }
  void form(const std::string& path) { fs::copy_file(kForm, path, fs::copy_options::overwrite_existing); }
  void junk(const std::string& path) { std::ofstream(path) << "not a form definition\n"; }
  Medt* medt() { return block(session_)->medt; }
  int32_t load(const char* name) {
    Zqccm_ErrInit(&ctx_);
    return formengine::medium_loader().find_or_load(medt(), name);
  }
  int count_free() {
    int n = 0;
    for (MedtEntry* e = medt()->free_head; e != nullptr; e = e->next) ++n;
    return n;
  }
  std::string names() {
    std::string out;
    for (MedtEntry* e = medt()->used_head; e != nullptr; e = e->next) out += std::string(e->name) + " ";
    return out;
  }

  intptr_t session_ = -1;
  ZqErrCtx ctx_{};
};

// The wanted form is a real definition; the one that must not be taken is
// junk, so loading the wrong one fails.
TEST_F(FormList, FolderAndSuffixOrder) {
  const std::string a = folder("a"), b = folder("b");
  struct Case {
    const char* what;
    bool all_suffixes;
    std::vector<std::pair<std::string, bool>> files;  // path, a real form
  };
  const Case cases[] = {
      {"second folder only", false, {{b + "/F.pmd", true}}},
      {"every suffix of the first folder before the second", true, {{a + "/F.smd", true}, {b + "/F.pmd", false}}},
      {"pmd before smd", true, {{a + "/F.pmd", true}, {a + "/F.smd", false}}},
      {"pxd before smd", true, {{a + "/F.pxd", true}, {a + "/F.smd", false}}},
      {"no bare name in a listed folder", false, {{a + "/F", false}, {b + "/F.pmd", true}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(a), fs::remove_all(b), fs::create_directories(a), fs::create_directories(b);
    for (const auto& [path, real] : c.files) real ? form(path) : junk(path);
    open_with(a + ";" + b);
    if (c.all_suffixes) medt()->flags |= 0x8000;
    EXPECT_EQ(load("F"), 0) << medt()->error_kind << " " << medt()->error_detail;
    EXPECT_EQ(close(session_), 0);
    session_ = -1;
  }
}

// Without a folder list of the session's own, the alternative list is
// searched.
TEST_F(FormList, AlternativeFolderList) {
  const std::string a = folder("a"), b = folder("b");
  form(a + "/F.pmd");
  open_with(b);
  medt()->media_folder = nullptr;
  medt()->folder_list = a.c_str();
  EXPECT_EQ(load("F"), 0) << medt()->error_kind << " " << medt()->error_detail;
  EXPECT_EQ(formengine::PMedLastFile(medt()), a + "/F.pmd");
}

TEST_F(FormList, FoundResultsAndMostRecentFirst) {
  const std::string a = folder("a");
  for (const char* n : {"F1", "F2"}) form(a + "/" + n + ".pmd");
  open_with(a);
  EXPECT_STREQ(formengine::PMedLastFile(medt()), "");
  EXPECT_EQ(load("F1"), 0) << medt()->error_kind << " " << medt()->error_detail;
  EXPECT_EQ(formengine::PMedLastFile(medt()), a + "/F1.pmd");
  EXPECT_EQ(load("F1"), 2);
  EXPECT_EQ(names(), "F1 ");
  EXPECT_EQ(load("F2"), 0);
  EXPECT_EQ(names(), "F2 F1 ");
  EXPECT_EQ(formengine::PMedLastFile(medt()), a + "/F2.pmd");
  formengine::PMedClearLastFile(medt());
  EXPECT_EQ(load("F1"), 1);
  EXPECT_STREQ(formengine::PMedLastFile(medt()), "");  // found in the list, no file looked for
  EXPECT_EQ(names(), "F1 F2 ");
  EXPECT_EQ(load("F1"), 2);
  fs::remove(a + "/F2.pmd");  // a loaded form is not read again
  EXPECT_EQ(load("F2"), 1);
  EXPECT_LT(load("NONE"), 0);
  EXPECT_STREQ(formengine::PMedLastFile(medt()), "");
}

TEST_F(FormList, EvictionTakesTheOldestEngineMediumOfTheLowestState) {
  const std::string a = folder("a");
  for (const char* n : {"F1", "F2", "F3", "F4", "F5"}) form(a + "/" + n + ".pmd");
  open_with(a);
  for (const char* n : {"F1", "F2", "F3"}) ASSERT_EQ(load(n), 0);
  medt()->used_tail->state = formengine::kMediumKept;  // F1, the oldest
  EXPECT_EQ(load("F4"), 0);
  EXPECT_EQ(names(), "F4 F3 F1 ");
  EXPECT_EQ(load("F5"), 0);
  EXPECT_EQ(names(), "F5 F4 F1 ");
  // Only kept media left to take: the oldest of them goes.
  for (MedtEntry* e = medt()->used_head; e != nullptr; e = e->next) e->state = formengine::kMediumKept;
  EXPECT_EQ(load("F2"), 0);
  EXPECT_EQ(names(), "F2 F5 F4 ");
}

TEST_F(FormList, NoNodeWhenEveryNodeHoldsAUserTable) {
  const std::string a = folder("a");
  for (const char* n : {"F1", "F2", "F3", "F4"}) form(a + "/" + n + ".pmd");
  open_with(a);
  for (const char* n : {"F1", "F2", "F3"}) ASSERT_EQ(load(n), 0);
  for (MedtEntry* e = medt()->used_head; e != nullptr; e = e->next) e->state = formengine::kMediumRegistered;
  EXPECT_EQ(zqccm100_mcntl(&ctx_, block(session_), "F4"), -1);
  EXPECT_EQ(ctx_.primary.code, 0x30504338u);
  EXPECT_EQ(names(), "F3 F2 F1 ");
  // They are the engine's media after all: the close hands their tables back.
  for (MedtEntry* e = medt()->used_head; e != nullptr; e = e->next) e->state = formengine::kMediumLoaded;
}

// The form made current gives page control its page settings.
TEST_F(FormList, TheCurrentFormReachesPageControl) {
  const std::string a = folder("a");
  form(a + "/F1.pmd");
  open_with(a);
  formengine::Zelct* session = block(session_);
  EXPECT_EQ(session->pages.form.present, 0);
  ASSERT_EQ(zqccm100_mcntl(&ctx_, session, "F1"), 0) << std::hex << ctx_.primary.code;
  const auto* constants = static_cast<const formengine::form_model::PMedConst*>(session->current_form);
  ASSERT_NE(constants, nullptr);
  const formengine::PageForm& page_form = session->pages.form;
  EXPECT_EQ(page_form.present, 1);
  EXPECT_EQ(page_form.paper, constants->paper_code);
  EXPECT_EQ(page_form.orientation, constants->orientation);
  EXPECT_EQ(page_form.duplex, constants->duplex & 0xC0);
  EXPECT_EQ(page_form.reduction, constants->percentage);
}

TEST_F(FormList, FailuresReachTheirCodes) {
  const std::string a = folder("a");
  std::ofstream(a + "/HIGH.pmd") << "\x85 a first byte of the refused class";
  std::ofstream(a + "/JUNK.pmd") << "not a form definition\n";
  // A binary medium file whose first record runs past its end: the
  // engine's own reader refuses it in a Shift JIS session; in any other
  // session it goes to formdefs, which refuses its header. One of format
  // level 5 fails without formdefs.
  std::ofstream(a + "/BIN.pmd") << std::string("\x01\x02\x03\x04\x00\x00\x00\x01", 8) << std::string(600, '\x20');
  fs::copy_file(std::string(BINARY_MEDIA) + "/level_5.bmd", a + "/LEVEL5.pmd");
  fs::copy_file(std::string(BINARY_MEDIA) + "/sample.bmd", a + "/SAMPB.pmd");
  fs::resize_file((std::ofstream(a + "/HUGE.pmd"), a + "/HUGE.pmd"), (64u << 20) + 1);  // sparse
  fs::copy_file(std::string(FORMDEFS_FIXTURES) + "/class0_pmd15_badversion.fdi", a + "/BADVER.pmd");
  form(a + "/F1.pmd");
  // Forms written by formdefs: tables marked as not usable (header byte 28
  // bit 5), and a plain one (level 140, header byte 32 = 4, printer-kind bit
  // clear). Level 143 never comes from a file: formdefs refuses its version
  // (BADVER).
  ASSERT_GE(form_model_testing::sample_form(true).header8(28, 0x20).write(a + "/UNUSED.pmd"), 0);
  ASSERT_GE(form_model_testing::sample_form(true).write(a + "/PLAIN.pmd"), 0);
  ASSERT_GE(form_model_testing::sample_form(true).header8(36, 0x04).write(a + "/KIND.pmd"), 0);  // printer-kind flag
  open_with(a);
  struct Case {
    const char* name;
    int32_t kind, detail;
    uint32_t code;
    const char* fault = nullptr;  // memory short at this point
    uint32_t mode_flags = 1;      // bit 1: a session opened in medium mode
    bool sia = false;             // a printer stream of the second kind
    uint8_t code_kind = 1;
  };
  const Case cases[] = {
      {"MISSING", -9, -209, 0x30503232},
      {"HIGH", -3, -1, 0x30503332},
      {"HUGE", -8, 0, 0x30503232},
      {"BIN", -1, formengine::form_model::kPastTheEnd, 0x00503233},
      {"BIN", -3, -254, 0x30503332, nullptr, 1, false, 2},
      {"LEVEL5", formengine::form_model::kKindBinaryLevel, 0, 0x30503232},
      {"LEVEL5", -9, -204, 0x30503232, nullptr, 1, false, 2},  // formdefs' own verdict
      {"SAMPB", -1, -3, 0x00503233, "formengine_alloc:medium_image"},
      {"SAMPB", -1, formengine::form_model::kNoMediumTable, 0x00503233, "formengine_alloc:medium_index"},
      {"BADVER", -5, -252, 0x30513332},
      {"UNUSED", -3, -2, 0x30503332},
      {"PLAIN", -11, 0, 0x30523332, nullptr, 3},
      {"KIND", -11, 0, 0x30523332},
      {"PLAIN", -5, 0, 0x30513332, nullptr, 1, true},
      {"PLAIN", -4, 0, 0x30503338, nullptr, 1, false, 6},
      {"F1", -1, -1, 0x00503233, "formengine_alloc:medium_access_table"},
      {"F1", -1, -2, 0x00503233, "formengine_alloc:medium_parse_state"},
      {"F1", -1, -7, 0x00503233, "formengine_alloc:medium_positions"},
      {"F1", -1, -5, 0x00503233, "formengine_alloc:medium_formdefs_state"},
      {"F1", -1, -6, 0x00503233, "formengine_alloc:medium_formdefs_work"},
      {"F1", -1, -4, 0x00503233, "formdefs_alloc"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fault != nullptr ? c.fault : c.name);
    testing_support::ScopedEnv fault("COBPLAT_FAULT", c.fault);
    medt()->mode_flags = c.mode_flags;
    const uint8_t device_type = block(session_)->prinf->device_type;
    if (c.sia) block(session_)->prinf->device_type = formengine::kTypeSia;
    medt()->code_info[0] = c.code_kind;
    EXPECT_EQ(zqccm100_mcntl(&ctx_, block(session_), c.name), -1);
    EXPECT_EQ(medt()->error_kind, c.kind);
    EXPECT_EQ(medt()->error_detail, c.detail);
    EXPECT_EQ(ctx_.primary.code, c.code);
    block(session_)->prinf->device_type = device_type;
    Zqccm_ErrInit(&ctx_);
  }
  medt()->mode_flags = 1;
  medt()->code_info[0] = 1;
  EXPECT_EQ(zqccm100_mcntl(&ctx_, block(session_), "JUNK"), -1);
  EXPECT_LT(medt()->error_kind, 0);
  EXPECT_EQ(names(), "");
  // The same forms load where nothing refuses them.
  EXPECT_EQ(load("PLAIN"), 0) << medt()->error_kind << " " << medt()->error_detail;
  medt()->mode_flags = 3;
  EXPECT_EQ(load("PLAIN"), 2);  // a form in the list is not checked again
  EXPECT_EQ(load("KIND"), 0) << medt()->error_kind << " " << medt()->error_detail;
  EXPECT_EQ(load("SAMPB"), 0) << medt()->error_kind << " " << medt()->error_detail;
}

// A read that formdefs fails leaves its call-trace line in the error log of
// the call that loads the form.
TEST_F(FormList, FailedReadLeavesACallTraceLine) {
  const std::string a = folder("a");
  fs::copy_file(std::string(FORMDEFS_FIXTURES) + "/class0_pmd15_badversion.fdi", a + "/BADVER.pmd");
  open_with(a);
  ZqErrCtx* ctx = block(session_)->error_context;
  ASSERT_NE(ctx->log, nullptr);
  ctx->log->flags |= formengine::kLogErrorFile;
  EXPECT_EQ(zqccm100_mcntl(ctx, block(session_), "BADVER"), -1);
  const std::string path = ctx->log->paths[kLogError - 1];
  ASSERT_FALSE(path.empty());
  int32_t error = 0;
  ZqLog_FileFClose(ctx->log, kLogError, &error);
  std::ifstream in(path, std::ios::binary);
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_NE(text.find("Pmlsmfc"), std::string::npos) << text;
  EXPECT_NE(text.find("PMedFcRead"), std::string::npos);
  EXPECT_NE(text.find("fcrmain"), std::string::npos);
  EXPECT_NE(text.find("0xffffff04"), std::string::npos);  // -252
}

// The application's tables registered as media on the real loader: a
// registration of a loaded form's name is refused, one of a registered name
// replaces it, and deletion knows what it may delete.
TEST_F(FormList, ApplicationTables) {
  const std::string a = folder("a");
  form(a + "/F1.pmd");
  open_with(a);
  formdefs::testing::ReadBlocks first(4), second(4);
  first.file(kForm);
  second.file(kForm);
  ASSERT_GE(first.read(), 0);
  ASSERT_GE(second.read(), 0);
  ASSERT_EQ(zqccm102_ument(&ctx_, medt(), "APP", &first.tables, block(session_)), 0);
  ASSERT_EQ(zqccm102_ument(&ctx_, medt(), "APP", &second.tables, block(session_)), 0);
  EXPECT_EQ(names(), "APP ");
  EXPECT_EQ(load("F1"), 0);
  EXPECT_EQ(names(), "F1 APP ");
  EXPECT_EQ(zqccm102_ument(&ctx_, medt(), "F1", &first.tables, block(session_)), -1);
  EXPECT_EQ(ctx_.primary.code, 0x30504347u);  // "CG"
  {
    Zqccm_ErrInit(&ctx_);
    testing_support::ScopedEnv fault("COBPLAT_FAULT", "formengine_alloc:medium_parse_state");
    EXPECT_EQ(zqccm102_ument(&ctx_, medt(), "APP2", &first.tables, block(session_)), -1);
    EXPECT_EQ(medt()->error_kind, -1);
    EXPECT_EQ(medt()->error_detail, -2);
    EXPECT_EQ(ctx_.primary.code, 0x00503233u);
  }
  struct Case {
    const char* name;
    uint32_t code;
  };
  for (const Case& c : {Case{"NONE", 0x30514339u}, Case{"F1", 0x30504339u}}) {  // both "C9"
    Zqccm_ErrInit(&ctx_);
    EXPECT_EQ(zqccm103_umdel(&ctx_, block(session_), c.name), -1);
    EXPECT_EQ(ctx_.primary.code, c.code) << c.name;
  }
  EXPECT_EQ(zqccm103_umdel(&ctx_, block(session_), "APP"), 0);
  EXPECT_EQ(names(), "F1 ");
  // The deleted table's node is free again.
  EXPECT_EQ(count_free(), 2);
}

// A form on a web server is read from a work copy that is gone afterwards.
TEST_F(FormList, FormByUrl) {
  const std::string served = folder("served");
  form(served + "/WEB.pmd");
  const std::string work = folder("work");
  testing_support::ScopedEnv tmp("ZELDTMP", work.c_str());
  const uint16_t port = netfetch_testing::free_port();
  netfetch_testing::LocalServer server({netfetch_testing::kPython, "-m", "http.server", "--bind", "127.0.0.1",
                                        "--directory", served, std::to_string(port)},
                                       port);
  open_with(server.url("/"));
  EXPECT_EQ(load("WEB"), 0) << medt()->error_kind << " " << medt()->error_detail;
  EXPECT_TRUE(fs::is_empty(work));
  const std::string last = formengine::PMedLastFile(medt());
  EXPECT_EQ(last.rfind("http://", 0), 0u) << last;  // the URL, not the work copy
  EXPECT_TRUE(last.ends_with("WEB.pmd")) << last;
}

// Memory short while a form is built: the oldest engine media are given up
// one by one and the same folder tried again; when nothing is left the
// memory failure is reported.
TEST_F(FormList, LackOfMemoryEvictsAndRetries) {
  const std::string a = folder("a");
  for (const char* n : {"F1", "F2", "F3"}) form(a + "/" + n + ".pmd");
  open_with(a);
  for (const char* n : {"F1", "F2"}) ASSERT_EQ(load(n), 0);
  testing_support::ScopedEnv fault("COBPLAT_FAULT", "formengine_alloc:medium_formdefs_work");
  EXPECT_EQ(zqccm100_mcntl(&ctx_, block(session_), "F3"), -1);
  EXPECT_EQ(medt()->error_kind, -1);
  EXPECT_EQ(medt()->error_detail, -6);
  EXPECT_EQ(ctx_.primary.code, 0x00503233u);
  EXPECT_EQ(names(), "");
}

}  // namespace
}  // namespace engine_testing
