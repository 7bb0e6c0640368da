// Forms print jobs on a CUPS printer through the print API: one job per
// document with its pages, the printer calls tried again by the job's retry
// settings through the platform's fault points, a printer gone at the
// document's start, the abort dialog's cancel, and the page metafiles of
// a job that records its pages.
#include <dlfcn.h>

#include <algorithm>
#include <optional>
#include <thread>

#include "forms/engine/printer/tests/imd_stand_in.h"
#include "forms/engine/printer/tests/print_job_fixture.h"
#include "platform/ui/dialogs/dialog.h"

namespace engine_testing {
namespace {

std::string pdf_pages(const std::string& file) {
  std::smatch m;
  const std::string info = testing_support::command_output("pdfinfo " + file);
  return std::regex_search(info, m, std::regex("Pages:\\s+(\\d+)")) ? m[1].str() : info;
}

TEST_F(PrintJobTest, OneJobPerDocumentWithItsPages) {
  for (int pages : {3, 1}) {
    const intptr_t handle = open_job("PRTDIALG N\n");
    ASSERT_NE(handle, -1) << status();
    for (int i = 0; i < pages; ++i) EXPECT_EQ(page(handle), 0) << status() << std::hex << code();
    EXPECT_EQ(close_job(handle), 0) << status();
  }
  const std::vector<ListedJob> listed = jobs();
  ASSERT_EQ(listed.size(), 2u);
  for (const ListedJob& j : listed) {
    EXPECT_EQ(j.name, "job");
    EXPECT_EQ(j.state, "completed");
    EXPECT_EQ(j.format, "application/pdf");
  }
  std::vector<std::string> kept = kept_documents();
  ASSERT_EQ(kept.size(), 2u);
  std::sort(kept.begin(), kept.end());  // named by job number
  EXPECT_EQ(pdf_pages(kept[0]), "3");
  EXPECT_EQ(pdf_pages(kept[1]), "1");
  for (const std::string& file : kept)
    EXPECT_NE(testing_support::command_output("qpdf --check " + file + " 2>&1").find("No syntax or stream encoding errors"),
              std::string::npos) << file;
  EXPECT_TRUE(spool_empty());
}

// Each printer call fails a number of times with a chosen error; the
// retry records, the job's result and its end at the printer.
TEST_F(PrintJobTest, PrinterCallsTriedAgainByTheJobsSettings) {
  const std::string again = "でエラーが発生したのでリトライ続行";
  const std::string all_failed = "指定回数繰返したが全てRPC関連のエラーで失敗したのでリトライ終了";
  auto ended = [](const std::string& api) { return "正常に" + api + "が発行できたのでリトライ終了"; };
  using Records = std::vector<RetryRecord>;
  auto tries = [&](const std::string& api, uint32_t n) {
    Records r;
    for (uint32_t i = 0; i < n; ++i) r.push_back({api + "()", api + again, i});
    return r;
  };
  auto with = [](Records r, const RetryRecord& last) {
    r.push_back(last);
    return r;
  };
  struct Case {
    const char* name;
    const char* fault;
    const char* interval;
    const char* failing;   // "open", "page" or "close": the call that fails; "" none
    const char* status;
    uint32_t code;
    Records records;
    const char* job;       // the job's state at the printer, "" none
  } cases[] = {
      {"StartPage fails on every try", "exapi:ExApi_StartPage=4/1722", "5", "page", "97", 0x52b23937,
       with(tries("StartPage", 4), {"StartPage()", all_failed, 4}), "completed"},
      {"StartPage answers at the third try", "exapi:ExApi_StartPage=2/1722", "1", "", "00", 0,
       with(tries("StartPage", 2), {"StartPage()", ended("StartPage"), 2}), "completed"},
      {"StartPage of a job the spooler cancelled", "exapi:ExApi_StartPage=1/63", "1", "page", "92", 0x1ab23932,
       {{"StartPage()", "StartPageでERROR_PRINT_CANCELLEDが発生したのでリトライ中断", 0}}, "canceled"},
      {"StartDoc fails on every try", "exapi:ExApi_StartDoc=4/1783", "1", "page", "97", 0x52b03937,
       with(tries("StartDoc", 4), {"StartDoc()", all_failed, 4}), ""},
      {"StartDoc answers at the second try", "exapi:ExApi_StartDoc=1/1722", "1", "", "00", 0,
       with(tries("StartDoc", 1), {"StartDoc()", ended("StartDoc"), 1}), "completed"},
      {"EndPage refused access", "exapi:ExApi_EndPage=4/5", "1", "page", "18", 0x52b33138,
       with(tries("EndPage", 4), {"EndPage()", all_failed, 4}), "completed"},
      {"EndPage out of disk", "exapi:ExApi_EndPage=4/112", "1", "page", "20", 0x52b33230,
       with(tries("EndPage", 4), {"EndPage()", all_failed, 4}), "completed"},
      {"EndPage with an error of no class", "exapi:ExApi_EndPage=4/6", "1", "page", "86", 0x0bb63836,
       with(tries("EndPage", 4), {"EndPage()", all_failed, 4}), "completed"},
      {"EndDoc fails on every try", "exapi:ExApi_EndDoc=4/1722", "1", "close", "97", 0x52b13937,
       with(tries("EndDoc", 4), {"EndDoc()", all_failed, 4}), "canceled"},
      {"OpenPrinter answers after invalid parameters", "exapi:ExApi_OpenPrinter=2/87", "1", "", "00", 0,
       {{"OpenPrinter()", "リトライ対象のエラーが発生したのでリトライ続行", 0},
        {"OpenPrinter()", "リトライ対象のエラーが発生したのでリトライ続行", 1},
        {"OpenPrinter()", ended("OpenPrinter"), 2}},
       "completed"},
      {"OpenPrinter of a printer not known is tried once", "exapi:ExApi_OpenPrinter=1/1801", "1", "open", "C4",
       0x32114334, {{"OpenPrinter()", "リトライ対象外のエラーが発生したのでリトライ中断", 0}}, ""},
      {"DocumentProperties answers after an invalid parameter", "exapi:ExApi_DocumentProperties=1/87", "1", "", "00",
       0,
       {{"DocumentProperties()", "リトライ対象のエラーが発生したのでリトライ続行", 0},
        {"DocumentProperties()", ended("DocumentProperties"), 1}},
       "completed"},
  };
  int number = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove_all(dir_.file("ZELDPLOG"));
    testing_support::ScopedEnv fault("COBPLAT_FAULT", c.fault);
    const intptr_t handle = open_job(std::string("PRTDIALG N\nRETRYTIMES!!! 3\nRETRYINTVL!!! ") + c.interval + "\n",
                                     "case" + std::to_string(++number));
    if (std::string(c.failing) == "open") {
      EXPECT_EQ(handle, -1);
      EXPECT_EQ(status(), c.status);
      EXPECT_EQ(code(), c.code) << std::hex << code();
      EXPECT_EQ(retry_records(), c.records);
      continue;
    }
    ASSERT_NE(handle, -1) << status();
    const int32_t paged = page(handle);
    const std::string page_status = status();
    const uint32_t page_code = code();
    const int32_t closed = close_job(handle);
    if (std::string(c.failing) == "page") {
      EXPECT_EQ(paged, -1);
      EXPECT_EQ(page_status, c.status);
      EXPECT_EQ(page_code, c.code) << std::hex << page_code;
    } else {
      EXPECT_EQ(paged, 0) << page_status << std::hex << page_code;
    }
    if (std::string(c.failing) == "close") {
      EXPECT_EQ(closed, -1);
      EXPECT_EQ(status(), c.status);
      EXPECT_EQ(code(), c.code) << std::hex << code();
    }
    EXPECT_EQ(retry_records(), c.records);
    EXPECT_TRUE(spool_empty());
    EXPECT_EQ(job_state("case" + std::to_string(number)), c.job);
  }
  expect_no_job_left();
}

// The printer stops answering between the open and the first page: the
// document's start is tried again and fails with 1722 ("97"); a printer
// that comes back while it is tried takes the job.
TEST_F(PrintJobTest, APrinterGoneAtTheDocumentsStart) {
  // Another printer comes up under the same name while the start is tried:
  // it takes the job.
  intptr_t handle = open_job("PRTDIALG N\nRETRYTIMES!!! 600\nRETRYINTVL!!! 1\n", "again");
  ASSERT_NE(handle, -1) << status();
  printers_->stop();
  std::unique_ptr<testing_support::IppTestPrinters> second;
  std::thread starter([&] {
    second = std::make_unique<testing_support::IppTestPrinters>(
        std::vector<testing_support::IppTestPrinters::Printer>{{"Gamma", ""}});
    if (second->available())
      std::ofstream(dir_.file("printers")) << "Default Gamma device-uri=" << second->uri("Gamma") << "\n";
  });
  const int32_t paged = page(handle);
  starter.join();
  ASSERT_TRUE(second->available());
  printers_ = std::move(second);
  EXPECT_EQ(paged, 0) << status() << std::hex << code();
  EXPECT_EQ(close_job(handle), 0) << status();
  std::vector<ListedJob> listed = jobs();
  ASSERT_EQ(listed.size(), 1u);
  EXPECT_EQ(listed[0].state, "completed");
  EXPECT_TRUE(spool_empty());

  // Gone for good: every try fails with 1722.
  handle = open_job("PRTDIALG N\nRETRYTIMES!!! 2\nRETRYINTVL!!! 1\n", "gone");
  ASSERT_NE(handle, -1) << status();
  printers_->stop();
  EXPECT_EQ(page(handle), -1);
  EXPECT_EQ(status(), "97");
  EXPECT_EQ(code(), 0x52b03937u) << std::hex << code();
  EXPECT_EQ(close_job(handle), 0) << status();
  EXPECT_TRUE(spool_empty());
}

// A printer that goes away after the job's first page: the later pages
// are spooled, the close fails with the code of a printer out of reach
// ("97", as at a document's start), and the event log says that the
// printer could not be reached (not that the user cancelled) and names
// the spooled document, which is kept to be printed again.
TEST_F(PrintJobTest, APrinterGoneInTheMiddleOfTheJob) {
  const intptr_t handle = open_job("PRTDIALG N\nRETRYTIMES!!! 1\nRETRYINTVL!!! 1\n", "middle");
  ASSERT_NE(handle, -1) << status();
  ASSERT_EQ(page(handle), 0) << status() << std::hex << code();
  printers_->stop();
  for (int i = 0; i < 2; ++i) EXPECT_EQ(page(handle), 0) << status() << std::hex << code();
  EXPECT_EQ(close_job(handle), -1);
  EXPECT_EQ(status(), "97");
  const std::string events = testing_support::read_file(dir_.file("events"));
  EXPECT_EQ(events.find("cancelled by the user"), std::string::npos) << events;
  EXPECT_NE(events.find("could not be reached"), std::string::npos) << events;
  std::vector<std::string> spooled;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(dir_.file("spool")))
    if (entry.path().extension() == ".pdf") spooled.push_back(entry.path().string());
  ASSERT_EQ(spooled.size(), 1u);
  EXPECT_NE(events.find(spooled[0]), std::string::npos) << events;
  EXPECT_EQ(pdf_pages(spooled[0]), "3");
}

// The abort dialog shows with the document, and a press on its cancel
// button (the message a click sends) ends the job: the page being printed
// fails "92" 0x12B6, every later page "92" 0x12B4, and the print system's job
// is cancelled with nothing kept. With the button hidden the press is
// ignored; without the dialog no window is made.
TEST_F(PrintJobTest, TheAbortDialogsCancel) {
  namespace ui = platform::ui;
  struct Case {
    const char* lines;
    bool dialog;
    bool button;
    // The result and code of pages 1 to 3: the page printing when the
    // cancel is served fails 0x12B6, the next one's first device operation
    // finds the job aborted ("92"; the code is that operation's).
    std::vector<std::pair<int32_t, uint32_t>> pages;
    const char* state;
  } cases[] = {
      {"PRTDIALG Y\nCANBTTN Y\n", true, true, {{0, 0}, {-1, 0x12b63932}, {-1, 0}}, "canceled"},
      {"PRTDIALG Y\nCANBTTN N\n", true, false, {{0, 0}, {0, 0}, {0, 0}}, "completed"},
      {"PRTDIALG N\n", false, false, {{0, 0}, {0, 0}, {0, 0}}, "completed"},
  };
  size_t job = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lines);
    const std::string name = "job" + std::to_string(++job);
    const intptr_t handle = open_job(c.lines, name);
    ASSERT_NE(handle, -1) << status();
    for (size_t i = 0; i < c.pages.size(); ++i) {
      const int32_t result = page(handle);
      EXPECT_EQ(result, c.pages[i].first) << i;
      if (result != 0) {
        EXPECT_EQ(status(), "92") << i;
      }
      if (result != 0 && c.pages[i].second != 0) {
        EXPECT_EQ(code(), c.pages[i].second) << i << " " << std::hex << code();
      }
      const std::vector<ui::WindowHandle> dialogs = ui::windows_of_class(u"CobplatDialog");
      ASSERT_EQ(dialogs.size(), c.dialog && i == 0 ? 1u : dialogs.size()) << i;
      EXPECT_EQ(ui::windows_of_class(u"FORMENGINE WClass").size(), c.dialog ? 1u : 0u) << i;
      if (i != 0 || !c.dialog) continue;
      ui::WindowHandle dialog = dialogs[0];
      EXPECT_EQ(ui::item_text(dialog, 602), std::u16string(name.begin(), name.end()));
      EXPECT_FALSE(ui::item_text(dialog, 601).empty());
      EXPECT_EQ(ui::is_visible(ui::dialog_item(dialog, 603)), c.button);
      // The press is a command message to the dialog, served while the
      // next page prints.
      ASSERT_TRUE(ui::post_message(dialog, ui::kCommandMessage, 603, 0));
    }
    EXPECT_EQ(close_job(handle), 0) << status();
    EXPECT_TRUE(ui::windows_of_class(u"CobplatDialog").empty());
    EXPECT_TRUE(ui::windows_of_class(u"FORMENGINE WClass").empty());
    const std::vector<ListedJob> listed = jobs();
    ASSERT_EQ(listed.size(), job);
    for (const ListedJob& j : listed) {
      if (j.name == name) {
        EXPECT_EQ(j.state, c.state);
      }
    }
    EXPECT_TRUE(spool_empty());
  }
  // Only the completed jobs left a document, each of three pages.
  const std::vector<std::string> kept = kept_documents();
  ASSERT_EQ(kept.size(), 2u);
  for (const std::string& file : kept) EXPECT_EQ(pdf_pages(file), "3") << file;
}

// A cancel that the program's own message loop hands to the dialog while a
// page is open (as a program with windows of its own serves its messages
// between its writes): the next device operation, the carriage return
// that begins the page's end, finds the cancel and ends the open page on the print system before it aborts
// the job. The page's EndPage runs while the cancel is still pending (its
// retry record says the retries stop for the cancel), every StartPage has
// its EndPage, and the print system's job is cancelled with nothing kept.
TEST_F(PrintJobTest, ACancelWithAPageOpenEndsThePageBeforeTheJobIsAborted) {
  namespace ui = platform::ui;
  const std::string timing_files = "cat $(find " + dir_.path().string() + " -path '*ZELDTIME*' -type f) 2>/dev/null";
  const intptr_t handle = open_job("PRTDIALG Y\nCANBTTN Y\nPRTIME!!! LV1\n", "open");
  ASSERT_NE(handle, -1) << status();
  ASSERT_EQ(line(handle), 0) << status();  // page 1 open
  const std::vector<ui::WindowHandle> dialogs = ui::windows_of_class(u"CobplatDialog");
  ASSERT_EQ(dialogs.size(), 1u);
  ASSERT_TRUE(ui::post_message(dialogs[0], ui::kCommandMessage, 603, 0));
  while (const std::optional<ui::Message> message = ui::peek_message()) ui::dispatch_message(*message);
  // The page's end begins with a carriage return: its check finds the
  // cancel.
  EXPECT_EQ(page(handle), -1);
  EXPECT_EQ(status(), "92");
  EXPECT_EQ(code(), 0x12b23932u) << std::hex << code();
  EXPECT_EQ(close_job(handle), 0) << status();
  EXPECT_EQ(job_state("open"), "canceled");
  EXPECT_TRUE(kept_documents().empty());
  const std::string lines = testing_support::command_output(timing_files);
  const auto count = [&](const std::string& call) {
    size_t n = 0;
    for (size_t at = lines.find(call); at != std::string::npos; at = lines.find(call, at + 1)) ++n;
    return n;
  };
  EXPECT_EQ(count("\nStartPage,"), 1u) << lines;
  EXPECT_EQ(count("\nEndPage,"), 1u) << lines;
  EXPECT_EQ(count("\nEndDoc,"), 0u) << lines;
  const std::vector<RetryRecord> records = retry_records();
  EXPECT_NE(std::find(records.begin(), records.end(),
                      RetryRecord{"EndPage()", "EndPageでエラーが発生したが印刷中断するためリトライ中断", 0}),
            records.end())
      << records.size();
  EXPECT_TRUE(spool_empty());
}

// Values out of their ranges or unknown take the defaults: StartPage failing
// on every try is tried four times (three retries, as the platform's class
// has it), and the job prints once the fault is gone.
TEST_F(PrintJobTest, SettingsOutOfTheirRangesTakeTheDefaults) {
  const std::string forty(40, 'E');
  const char* const values[] = {"RETRYTIMES!!! 1001\n", "RETRYTIMES!!! -1\n", "RETRYINTVL!!! 0\n",
                                "RETRYINTVL!!! 101\n", "WINSPLTYP!!! \n",     "PRTDIALG X\n",
                                "CANBTTN Q\n"};
  std::vector<std::string> lines(std::begin(values), std::end(values));
  lines.push_back("WINSPLTYP!!! " + forty + "\n");
  int number = 0;
  for (const std::string& line : lines) {
    SCOPED_TRACE(line);
    std::filesystem::remove_all(dir_.file("ZELDPLOG"));
    const std::string name = "bad" + std::to_string(++number);
    {
      // A text of its own for each case: the fault's count starts afresh.
      const std::string failing = "exapi:ExApi_StartPage=" + std::to_string(20 + number) + "/1722";
      testing_support::ScopedEnv fault("COBPLAT_FAULT", failing.c_str());
      const intptr_t handle = open_job(line, name);
      ASSERT_NE(handle, -1) << status();
      EXPECT_EQ(page(handle), -1);
      EXPECT_EQ(status(), "97");
      EXPECT_EQ(close_job(handle), 0) << status();
    }
    size_t tries = 0;
    for (const RetryRecord& r : retry_records()) tries += r.label == "StartPage()" ? 1 : 0;
    EXPECT_EQ(tries, 5u);  // four tries and the last record
    const intptr_t handle = open_job(line, name + "-printed");
    ASSERT_NE(handle, -1) << status();
    EXPECT_EQ(page(handle), 0) << status() << std::hex << code();
    EXPECT_EQ(close_job(handle), 0) << status();
  }
}

// The printer window's, the abort procedure's and the dialog's entries are
// the engine library's exports.
TEST(PrintJobEntries, TheEngineExportsTheWindowAbortAndDialogProcedures) {
  void* engine = dlopen("libformengine.so", RTLD_NOW | RTLD_NOLOAD);
  ASSERT_NE(engine, nullptr) << dlerror();
  for (const char* name : {"zqfcm300_wproc", "zqfcm301_abprc", "zqfcm302_abdlg"})
    EXPECT_NE(dlsym(engine, name), nullptr) << name;
  dlclose(engine);
}

// The spool data type of "WINSPLTYP!!!" on a printer whose processor lists
// "RAW" and "NT EMF 1.008": "RAW" and "EMF" are found within a listed type
// and passed to the document's start, any other type only when listed as
// it is; "RAW" makes a raw job, every other document the PDF one.
TEST_F(PrintJobTest, TheSpoolDataTypeOfTheJob) {
  printers_ = std::make_unique<testing_support::IppTestPrinters>(std::vector<testing_support::IppTestPrinters::Printer>{
      {"Gamma", "-f~application/pdf,application/vnd.cups-raw"}});
  ASSERT_TRUE(printers_->available());
  std::ofstream(dir_.file("printers")) << "Default Gamma device-uri=" << printers_->uri("Gamma") << "\n";
  struct Case {
    const char* type;
    const char* format;
  } cases[] = {{"RAW", "application/vnd.cups-raw"}, {"EMF", "application/pdf"},  {"NT EMF 1.008", "application/pdf"},
               {"raw", "application/pdf"},          {"TEXT", "application/pdf"}, {"", "application/pdf"}};
  int number = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    const std::string name = "type" + std::to_string(++number);
    const intptr_t handle = open_job(std::string("PRTDIALG N\nWINSPLTYP!!! ") + c.type + "\n", name);
    ASSERT_NE(handle, -1) << status();
    EXPECT_EQ(page(handle), 0) << status() << std::hex << code();
    EXPECT_EQ(close_job(handle), 0) << status();
    EXPECT_EQ(job_state(name), "completed");
    for (const ListedJob& j : list_jobs()) {
      if (j.name == name) {
        EXPECT_EQ(j.format, c.format);
      }
    }
  }
}

// "METAOUT" "R": every page of the job goes into its own page metafile in
// the folder, named after the job's printer information; nothing reaches
// the printer. The same folder again: the names are the job's own, so a
// second job rewrites them.
TEST_F(PrintJobTest, PageMetafilesOfAJobInAFolder) {
  const std::string folder = dir_.file("pages");
  std::filesystem::create_directories(folder);
  std::string windows = "C:" + folder;
  std::replace(windows.begin(), windows.end(), '/', '\\');
  for (int run = 0; run < 2; ++run) {
    const intptr_t handle = open_job("PRTDIALG N\nMETAOUT R\nMETAFILE " + windows + "\nPRTPAGEDGT!!! 4\n", "INV");
    ASSERT_NE(handle, -1) << status();
    for (int i = 0; i < 3; ++i) EXPECT_EQ(page(handle), 0) << status() << std::hex << code();
    EXPECT_EQ(close_job(handle), 0) << status();
  }
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) names.push_back(entry.path().filename());
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"INV0001.EMF", "INV0002.EMF", "INV0003.EMF"}));
  for (const std::string& name : names)
    EXPECT_EQ(testing_support::read_file(folder + "/" + name).substr(0, 4), "CMTF") << name;
  EXPECT_TRUE(jobs().empty());
  EXPECT_TRUE(spool_empty());
}

// A "METAFILE" that is no absolute path is refused ("GM" 0x02B4); so is
// one longer than the printer information's 518 bytes, also when its first
// 518 bytes would name a file in a folder that exists. No file is written.
TEST_F(PrintJobTest, APageMetafilePathThatCannotBeUsed) {
  auto windows_form = [](std::string path) {
    std::replace(path.begin(), path.end(), '/', '\\');
    return "C:" + path;
  };
  const std::string deep = dir_.file(std::string(200, 'd') + "/" + std::string(200, 'e'));
  std::filesystem::create_directories(deep);
  const std::string in_deep = windows_form(deep) + "\\";
  const std::string values[] = {
      "pages\\ONE.EMF",
      windows_form(dir_.path().string()) + "\\" + std::string(1040, 'A'),
      in_deep + std::string(518 - in_deep.size(), 'A') + "TAIL.EMF",
  };
  for (const std::string& value : values) {
    SCOPED_TRACE(value.substr(0, 40));
    const intptr_t handle = open_job("PRTDIALG N\nMETAOUT F\nMETAFILE " + value + "\n");
    ASSERT_NE(handle, -1) << status();
    EXPECT_EQ(page(handle), -1);
    EXPECT_EQ(status(), "GM");
    EXPECT_EQ(code(), 0x02B4474Du);
    close_job(handle);
    for (const auto& entry : std::filesystem::directory_iterator(dir_.path()))
      EXPECT_NE(entry.path().filename().string().substr(0, 4), "AAAA");
  }
  EXPECT_TRUE(std::filesystem::is_empty(deep));
  EXPECT_FALSE(std::filesystem::exists("pages"));
  EXPECT_TRUE(jobs().empty());
}

// A job previewed by the session's mode (ZELDPRE): its pages recorded as
// the preview program's page files in the job's log folder and the preview
// started on them at the close, through the setting that chooses the
// program (a stand-in that records its start); mode "S" waits for it.
// Mode "P" writes its one page file into the log folder, which no keyword
// of the printer information overrides, and starts nothing.
TEST_F(PrintJobTest, APreviewedJobStartsThePreviewOnItsPageFiles) {
  const std::string record = dir_.file("preview.txt");
  testing_support::ScopedEnv program("COBPLAT_PREVIEW_PROGRAM", "previewrecorder");
  testing_support::ScopedEnv recorder("PREVIEWRECORDER_FILE", record.c_str());
  testing_support::ScopedEnv zoom("ZELDPREZOOM", "W");
  {
    testing_support::ScopedEnv mode("ZELDPRE", "S");
    const intptr_t handle = open_job("PRTDIALG N\n", "preview");
    ASSERT_NE(handle, -1) << status();
    for (int i = 0; i < 2; ++i) EXPECT_EQ(page(handle), 0) << status() << std::hex << code();
    EXPECT_EQ(close_job(handle), 0) << status();
  }
  const std::string started = testing_support::read_file(record);
  std::smatch m;
  ASSERT_TRUE(std::regex_search(started, m, std::regex("-f\"([^\"]+)\"\n"))) << started;
  const std::string folder = m[1];
  EXPECT_EQ(folder.find(dir_.file("ZELDPLOG")), 0u) << folder;
  EXPECT_NE(started.find("-i\"" + folder + "/TRC-"), std::string::npos) << started;
  EXPECT_NE(started.find("-pi\"" + folder + "/"), std::string::npos) << started;
  for (const char* line : {"\n-p\n", "\n-w\n", "\n-e\"pvw\"\n", "\n-ep\"2\"\n", "\n-zm\"W\"\n",
                           "\npage pvw00001.emf\npage pvw00002.emf\n"})
    EXPECT_NE(started.find(line), std::string::npos) << line << " in " << started;
  // Nothing went to the printer.
  EXPECT_TRUE(list_jobs().empty());

  std::filesystem::remove(record);
  std::filesystem::remove_all(dir_.file("ZELDPLOG"));
  {
    testing_support::ScopedEnv mode("ZELDPRE", "P");
    const intptr_t handle = open_job("PRTDIALG N\n", "preview");
    ASSERT_NE(handle, -1) << status();
    EXPECT_EQ(page(handle), 0) << status() << std::hex << code();
    EXPECT_EQ(close_job(handle), 0) << status();
  }
  EXPECT_FALSE(std::filesystem::exists(record));
  const std::string pages =
      testing_support::command_output("ls " + dir_.file("ZELDPLOG") + "/*/pvw.EMF 2>/dev/null | wc -l");
  EXPECT_EQ(pages, "1\n");
}

// The printer of a job: the one its printer information names (PRTDRV),
// else the print system's default one, silently; a named printer the print
// system does not have, with no default to fall back on, fails the open
// with the print system's "no printer" ("18"), as does a job naming none
// without a default, which is never taken to print nowhere. DEFPRINTER!!!
// "N" keeps the job off the default printer: the one named is still taken,
// else the open fails "C4". The session's dialog mode (ZELDDLG) reaches the
// open: "CAN" with the dialog cancelled ends the job "9L", "Y" goes on with
// the session's printer.
TEST_F(PrintJobTest, ThePrinterThePrinterInformationNames) {
  struct Case {
    bool gamma_default;
    const char* prtdrv;
    const char* dialog;
    const char* open_status;  // null: the open succeeds
    size_t jobs;
    const char* more = "";    // further printer information lines
  };
  const Case cases[] = {
      {false, "Gamma", nullptr, nullptr, 1}, {true, "Nowhere", nullptr, nullptr, 1},
      {false, "Nowhere", nullptr, "18", 0},  {false, nullptr, nullptr, "18", 0},
      {true, "Gamma", "CAN", "9L", 0},       {true, "Gamma", "Y", nullptr, 1},
      {true, nullptr, nullptr, "C4", 0, "DEFPRINTER!!! N\n"},
      {false, "Gamma", nullptr, nullptr, 1, "DEFPRINTER!!! N\n"},
  };
  testing_support::ScopedEnv answer("COBPLAT_PRINTER_ANSWER", "CANCEL");
  size_t expected_jobs = 0;
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(n);
    std::ofstream(dir_.file("printers")) << (c.gamma_default ? "Default" : "Dest")
                                         << " Gamma device-uri=" << printers_->uri("Gamma") << "\n";
    std::unique_ptr<testing_support::ScopedEnv> dialog;
    if (c.dialog != nullptr) dialog = std::make_unique<testing_support::ScopedEnv>("ZELDDLG", c.dialog);
    const std::string name = "choice" + std::to_string(n++);
    const intptr_t handle =
        open_job(std::string("PRTDIALG N\n") + (c.prtdrv != nullptr ? std::string("PRTDRV ") + c.prtdrv + "\n" : "") +
                     c.more,
                 name);
    if (c.open_status != nullptr) {
      EXPECT_EQ(handle, -1);
      EXPECT_EQ(status(), c.open_status);
      if (std::string(c.open_status) == "C4") {
        EXPECT_EQ(code() >> 16, 0x0210u);
      }
      continue;
    }
    ASSERT_NE(handle, -1) << status();
    EXPECT_EQ(page(handle), 0) << status() << std::hex << code();
    EXPECT_EQ(close_job(handle), 0) << status();
    expected_jobs += c.jobs;
    const std::vector<ListedJob> listed = jobs();
    ASSERT_EQ(listed.size(), expected_jobs);
    if (c.jobs != 0) {
      EXPECT_EQ(job_state(name), "completed");
    }
  }
  // Falling back from the printer information's printer warns no one.
  EXPECT_EQ(testing_support::command_output("cat " + dir_.file("events") + " 2>/dev/null | grep -c 'default printer'"),
            "0\n");
  EXPECT_TRUE(spool_empty());
}

// PRTIME!!! LV1 times the job's printer calls from the printer's open on:
// one line each in the job's timing file, under its heading.
TEST_F(PrintJobTest, ThePrinterCallsOfAJobTimed) {
  const std::string timing_files = "cat $(find " + dir_.path().string() + " -path '*ZELDTIME*' -type f) 2>/dev/null";
  intptr_t handle = open_job("PRTDIALG N\n", "untimed");
  ASSERT_NE(handle, -1) << status();
  EXPECT_EQ(page(handle), 0) << status();
  EXPECT_EQ(close_job(handle), 0) << status();
  EXPECT_EQ(testing_support::command_output(timing_files), "");

  handle = open_job("PRTDIALG N\nPRTIME!!! LV1\n", "timed");
  ASSERT_NE(handle, -1) << status();
  EXPECT_EQ(page(handle), 0) << status();
  EXPECT_EQ(close_job(handle), 0) << status();
  const std::string lines = testing_support::command_output(timing_files);
  EXPECT_EQ(lines.find("APIname,clocktime(s),localtime(s)\n"), 0u) << lines;
  size_t at = 0;
  // In the order the job makes them.
  for (const char* call : {"\nOpenPrinter,", "\nGetPrinter,", "\nDocumentProperties,", "\nStartDoc,",
                           "\nStartPage,", "\nEndPage,", "\nEndDoc,"}) {
    at = lines.find(call, at);
    EXPECT_NE(at, std::string::npos) << call << " in " << lines;
    if (at == std::string::npos) break;
  }
  EXPECT_EQ(job_state("timed"), "completed");
}

// A printer information with the access "IMD" makes the job an
// identification printer's: the printer opens through the IMD library and
// each page goes through the library's page cycle.
TEST_F(PrintJobTest, AnIdentificationPrintersJobGoesThroughTheImdLibrary) {
  ImdStandIn imd;
  ASSERT_TRUE(imd.loaded());
  const intptr_t handle = open_job("PRTDIALG N\nPRTACS IMD\n", "imd");
  ASSERT_NE(handle, -1) << status();
  EXPECT_EQ(imd.record().rfind("Impp_Open(0,Gamma,", 0), 0u) << imd.record();
  imd.reset();
  for (int i = 0; i < 2; ++i) EXPECT_EQ(page(handle), 0) << status() << std::hex << code();
  EXPECT_EQ(close_job(handle), 0) << status();
  // The first page sets the page output control; printing starts for each
  // page ended before the next or at the close.
  EXPECT_EQ(imd.record(),
            "Impp_Poc(dc,1 0 0 0 36 1 1 0 0 1 0 0 0 0 65535 65535 65535);Impp_Start_print(dc);"
            "Impp_Start_print(dc);Impp_Close(dc);");
  // The library prints the sheets, not the spooler.
  EXPECT_EQ(job_state("imd"), "");
}

}  // namespace
}  // namespace engine_testing
