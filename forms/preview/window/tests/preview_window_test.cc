// The preview window driven by messages: the tool bar's enabling, the page
// number and zoom boxes, the keys, "ZELDPREVSUP", missing page files, and
// the shown page compared with the page file and with ImageMagick's own
// drawing of it.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <memory>

#include "forms/preview/window/about_box.h"
#include "forms/preview/window/main_window.h"
#include "forms/preview/pages/page_state.h"
#include "forms/preview/pages/page_view.h"
#include "forms/preview/command_line/preview_options.h"
#include "forms/preview/window/preview_toolbar.h"
#include "forms/preview/window/preview_window.h"
#include "forms/preview/window/printer_name.h"
#include "forms/preview/tests/preview_test_support.h"
#include "forms/preview/window/toolbar_entries.h"
#include "platform/gdi/metafile.h"
#include "platform/ui/dialogs/dialog.h"
#include "platform/ui/windows/window_parents.h"
#include "platform/ui/windows/window_pixels.h"
#include "testing/read_file.h"
#include "testing/scoped_env.h"

namespace {

namespace ui = platform::ui;
namespace gdi = platform::gdi;
using namespace printpreview;
using preview_test::JobFolder;
using testing_support::ScopedEnv;

// Page files: 400 x 300 pixels at 96 dpi, white with a red box and a black
// box whose edges fall on whole pixels at every zoom step used here.
constexpr int kPageWidth = 400;
// The box edges are multiples of 40, so 25% puts them on multiples of 10 and 150% on multiples of
// 60.
constexpr int kPageHeight = 300;

// The drawing calls are recorded, not painted: closing the context turns them into the metafile
// that is saved. The 1 x 1 image serves as the 96 dpi reference device.
void write_page_file(const std::filesystem::path& path) {
  std::unique_ptr<gdi::DeviceContext, DeviceContextDeleter> screen(gdi::DeviceContext::create_image(1, 1, 96, 96));
  gdi::DeviceContext* dc = gdi::create_metafile_context(screen.get(), kPageWidth, kPageHeight);
  gdi::Brush* red = gdi::create_solid_brush(gdi::rgb(255, 0, 0));
  dc->fill_rect({40, 40, 200, 120}, red);
  dc->fill_rect({240, 160, 360, 280}, gdi::stock_black_brush());
  std::unique_ptr<gdi::Metafile> page(gdi::close_metafile_context(dc));
  gdi::delete_object(red);
  ASSERT_TRUE(page->save(path.string()));
}

// Page 4 gives "pvw00004.emf". The prefix must stay equal to the page_file_prefix that PreviewJob
// sets, or the preview would look for other files.
std::string page_name(int page) {
  char name[32];
  std::snprintf(name, sizeof name, "pvw%05d.emf", page);
  return name;
}

// A job of `pages` real page files (those in `missing` left out), its
// options as the engine's command line gives them, messages as boxes into
// a file.
struct PreviewJob {
  // Must be declared before boxes, whose initializer takes the file's path from job.top; members
  // are initialized in the order of declaration.
  JobFolder job;
  ScopedEnv boxes;
  PreviewJob(int pages, std::initializer_list<int> missing = {}, ZoomMode zoom = ZoomMode::kPercent, int percent = 100)
      : job(pages), boxes("COBPLAT_MSGBOX_FILE", job.top.file("boxes.txt").c_str()) {
    for (int page = 1; page <= pages; ++page) {
      // Whatever JobFolder put under this name goes first, so that a page listed in missing truly
      // has no file.
      std::filesystem::remove(job.folder / page_name(page));
      if (std::find(missing.begin(), missing.end(), page) == missing.end()) write_page_file(job.folder / page_name(page));
    }
    PreviewCommandLine& o = options();
    // The options are shared by the whole program, so they are reset before being filled;
    // otherwise values from an earlier test would carry over.
    o = PreviewCommandLine();
    o.work_folder = job.folder.string();
    o.printer_info_file = (job.folder / "printer.ini").string();
    o.trace_file = (job.folder / "trace.log").string();
    o.page_file_prefix = "pvw";
    o.total_pages = pages;
    o.zoom_mode = zoom;
    o.zoom_percent = percent;
    o.zoom_text = std::to_string(percent);
    o.message_boxes = true;
  }
  // Runs before the members are destroyed, so the window closes while its job folder still exists.
  // The frame is already null when a test closed the window itself or when it was never made.
  ~PreviewJob() {
    if (preview_window().frame != nullptr) ui::destroy_window(preview_window().frame);
    // The quit message the frame left behind.
    while (ui::peek_message()) {
    }
  }
  // Holds all messages since the job began, and is empty when none was shown.
  std::string boxes_text() const { return testing_support::read_file(job.top.file("boxes.txt")); }
};

// Needs a live PreviewJob, which has set the options. The result refers to the one shared window
// state, so it describes the new window and not a copy. A null frame is recorded as a failure but
// does not stop the caller.
PreviewWindow& open_preview() {
  ui::WindowHandle frame = create_main_window(options());
  EXPECT_NE(frame, nullptr);
  return preview_window();
}

bool enabled(const PreviewWindow& w, uint32_t id) { return ui::window_enabled(ui::dialog_item(w.toolbar, id)); }
std::u16string box_text(const PreviewWindow& w, uint32_t id) { return ui::item_text(w.toolbar, id); }
// Gives kListError when the box shows a text that is not one of its lines.
intptr_t zoom_item(const PreviewWindow& w) {
  return ui::send_item_message(w.toolbar, kZoomBoxId, ui::kComboGetSelectionMessage, 0, 0);
}
// Goes through typing and the Return key as a user would, so the bar's own key handling is tested
// too. A failed ASSERT leaves this helper, not the test that called it.
void enter(const PreviewWindow& w, uint32_t id, std::u16string_view text) {
  ASSERT_TRUE(ui::type_into_item(w.toolbar, id, text));
  ASSERT_TRUE(ui::press_key(w.toolbar, id, ui::kKeyReturn));
}
void click(const PreviewWindow& w, uint32_t id) { ASSERT_TRUE(ui::click_item(w.toolbar, id)); }

TEST(PreviewZoomSteps, OutAndInFollowTheSteps) {
  struct {
    // A zoom between two steps goes to its neighbours, so 30 gives 25 and 50. Outside the range
    // both directions lead to the nearest end: 5 gives 10 twice, and 450 gives 400 twice.
    double zoom, out, in;
  } cases[] = {{5, 10, 10},     {10, 10, 25},    {25, 10, 50},   {30, 25, 50},   {100, 75, 150},
               {101, 100, 150}, {200, 150, 400}, {400, 200, 400}, {450, 400, 400}};
  for (auto c : cases) {
    EXPECT_EQ(zoom_out_step(c.zoom), c.out) << c.zoom;
    EXPECT_EQ(zoom_in_step(c.zoom), c.in) << c.zoom;
  }
}

TEST(PreviewEntries, PageBoxTextsAsTheyAreRead) {
  struct {
    std::u16string_view text;
    // Zero can stand for "no page" because the pages here begin at 1. A typed "0" is a number
    // below the range and so gives 1, while a trailing minus, as in "3-", is ignored. The long
    // number exceeds 32 bits and must still end at the last page, not wrap around.
    int expected;  // 0: the box shows the current page again
  } cases[] = {{u"2", 2}, {u"0", 1}, {u"9", 5}, {u"-5", 1}, {u"+3", 3}, {u"+", 0},  {u"-", 0},
               {u"", 0},  {u"2a", 0}, {u" 2", 0}, {u"3-", 3}, {u"99999999999999", 5}};
  for (auto c : cases) {
    auto page = page_from_entry(c.text, 1, 5);
    EXPECT_EQ(page.value_or(0), c.expected) << std::string(c.text.begin(), c.text.end());
  }
}

TEST(PreviewEntries, ZoomBoxTextsAsTheyAreRead) {
  PageState state;
  state.zoom = 75;
  state.page_width_zoom = 244.5;
  state.whole_page_zoom = 450;
  struct {
    std::u16string_view text;
    double zoom;
    int item;
    std::u16string_view shown;
  } cases[] = {
      {u"150", 150, 5, u"150%"},   {u" 30% ", 30, -1, u"30%"},  {u"500", 400, 7, u"400%"},
      {u"5", 10, 0, u"10%"},       {u"abc", 75, 3, u"75%"},     {u"", 75, 3, u"75%"},
      {u"244.5", 244.5, 8, u"244.5%"}, {u"450", 450, 9, u"450%"}, {u"12.5%%", 75, 3, u"75%"},
  };
  // Before the page width and whole page zooms are worked out, 0 is too small.
  PageState fresh;
  // Were the typed 0 matched against a fitted zoom that is not worked out yet, the item would be 8
  // or 9 instead of the first step's 0.
  EXPECT_EQ(zoom_from_entry(u"0", fresh).zoom, 10);
  EXPECT_EQ(zoom_from_entry(u"0", fresh).item, 0);
  for (auto c : cases) {
    ZoomEntry entry = zoom_from_entry(c.text, state);
    std::string name(c.text.begin(), c.text.end());
    EXPECT_EQ(entry.zoom, c.zoom) << name;
    EXPECT_EQ(entry.item, c.item) << name;
    EXPECT_EQ(entry.shown, c.shown) << name;
  }
}

TEST(PreviewPrinterName, LastPrtidLineCounts) {
  testing_support::TempDir dir;
  struct {
    const char* file;
    std::u16string_view name;
  } cases[] = {
      {"*PRTID commented\nPRTID \"Office\"\n", u"Office"},
      {"PRTID First\nPRTID  Second * remark\r\n", u"Second"},
      {"PRTID First\nA*B PRTID Second\n", u""},  // the "*" before PRTID: nothing
      {"PRTID \"Say \"Hi\"\"\n", u"Say \"Hi\""},
      {"PRINTER x\n", u""},
  };
  for (auto c : cases) {
    // The same file is written anew for each case, so the name cannot come from an earlier case's
    // lines.
    preview_test::write_file(dir.path() / "p.ini", c.file);
    EXPECT_EQ(printer_name(dir.file("p.ini")), c.name) << c.file;
  }
  // A file that cannot be opened yields no lines, and so the same empty name as a file without the
  // key.
  EXPECT_EQ(printer_name(dir.file("missing.ini")), u"");
}

TEST(PreviewWindow, OnePageDisablesEveryPageButton) {
  PreviewJob job(1);
  PreviewWindow& w = open_preview();
  // First, current and last page are all 1, so neither comparison in command_enabled holds and
  // both directions are off.
  for (uint32_t id : {kTopPageCommand, kPreviousPageCommand, kNextPageCommand, kBottomPageCommand})
    EXPECT_FALSE(enabled(w, id)) << id;
  EXPECT_EQ(ui::window_title(w.frame), u"Office");  // the printer's name
  EXPECT_EQ(box_text(w, kPageCountLabelId), u" / 1");
  EXPECT_EQ(tool_tip(kZoomInCommand), u"Zoom In");
}

TEST(PreviewWindow, PageButtonsAndPageBoxMoveBetweenPages) {
  PreviewJob job(3);
  PreviewWindow& w = open_preview();
  EXPECT_FALSE(enabled(w, kTopPageCommand));
  EXPECT_FALSE(enabled(w, kPreviousPageCommand));
  click(w, kNextPageCommand);
  EXPECT_EQ(w.pages.current_page, 2);
  EXPECT_EQ(box_text(w, kPageBoxId), u"2");
  EXPECT_EQ(ui::focus(), w.page_frame);  // the page frame, shown again, takes the focus
  click(w, kBottomPageCommand);
  EXPECT_EQ(w.pages.current_page, 3);
  EXPECT_FALSE(enabled(w, kNextPageCommand));
  EXPECT_FALSE(enabled(w, kBottomPageCommand));
  // click_item itself refuses a greyed control, which is why the click helper also proves that a
  // button was enabled.
  EXPECT_FALSE(ui::click_item(w.toolbar, kNextPageCommand));  // greyed
  click(w, kPreviousPageCommand);
  EXPECT_EQ(w.pages.current_page, 2);
  click(w, kTopPageCommand);
  EXPECT_EQ(w.pages.current_page, 1);
  // The page box: 0, above the last page, minus five, a lone "+".
  enter(w, kPageBoxId, u"0");
  EXPECT_EQ(w.pages.current_page, 1);
  enter(w, kPageBoxId, u"7");
  EXPECT_EQ(w.pages.current_page, 3);
  EXPECT_EQ(box_text(w, kPageBoxId), u"3");
  enter(w, kPageBoxId, u"-5");
  EXPECT_EQ(w.pages.current_page, 1);
  // Leaves page 1 first; otherwise a "+" wrongly read as page 1 would look the same as a refused
  // one.
  click(w, kNextPageCommand);
  enter(w, kPageBoxId, u"+");
  EXPECT_EQ(w.pages.current_page, 2);
  EXPECT_EQ(box_text(w, kPageBoxId), u"2");
  // All three page files exist, so moving about and refused entries must not raise a message.
  EXPECT_EQ(job.boxes_text(), "");
}

TEST(PreviewWindow, ZoomBoxAndZoomButtons) {
  PreviewJob job(1);
  PreviewWindow& w = open_preview();
  EXPECT_EQ(zoom_item(w), 4);  // -zm"100"
  enter(w, kZoomBoxId, u"150");
  EXPECT_EQ(w.pages.zoom, 150);
  EXPECT_EQ(zoom_item(w), 5);
  EXPECT_EQ(box_text(w, kZoomBoxId), u"150%");
  EXPECT_EQ(ui::focus(), ui::dialog_item(w.toolbar, kZoomBoxId));  // the focus stays in the box
  enter(w, kZoomBoxId, u"30%");
  EXPECT_EQ(w.pages.zoom, 30);
  EXPECT_EQ(zoom_item(w), ui::kListError);
  EXPECT_EQ(box_text(w, kZoomBoxId), u"30%");
  enter(w, kZoomBoxId, u"500");
  // The entry is cut to the largest step. Zoom In is then greyed, because the zoom is no longer
  // below max_zoom.
  EXPECT_EQ(w.pages.zoom, 400);
  EXPECT_EQ(zoom_item(w), 7);
  EXPECT_FALSE(enabled(w, kZoomInCommand));
  enter(w, kZoomBoxId, u"abc");
  EXPECT_EQ(w.pages.zoom, 400);
  EXPECT_EQ(box_text(w, kZoomBoxId), u"400%");
  // Zoom Out walks down the steps to 10, where it is greyed.
  for (double step : {200.0, 150.0, 100.0, 75.0, 50.0, 25.0, 10.0}) {
    // The click would fail on a greyed button, so this also shows that Zoom Out stays enabled at
    // the steps above 10.
    click(w, kZoomOutCommand);
    EXPECT_EQ(w.pages.zoom, step);
  }
  EXPECT_FALSE(enabled(w, kZoomOutCommand));
  EXPECT_EQ(zoom_item(w), 0);
  click(w, kZoomInCommand);
  EXPECT_EQ(w.pages.zoom, 25);
  // A line chosen from the list; the arrow keys open the list.
  ASSERT_TRUE(ui::press_key(w.toolbar, kZoomBoxId, ui::kKeyDown));
  // A result of 1 means that the list is open; choosing a line below must both set the zoom and
  // close it again.
  EXPECT_EQ(ui::send_item_message(w.toolbar, kZoomBoxId, ui::kComboGetDroppedStateMessage, 0, 0), 1);
  ASSERT_TRUE(ui::select_list_item(w.toolbar, kZoomBoxId, 6));
  EXPECT_EQ(w.pages.zoom, 200);
  EXPECT_EQ(ui::send_item_message(w.toolbar, kZoomBoxId, ui::kComboGetDroppedStateMessage, 0, 0), 0);
}

TEST(PreviewWindow, StartZoomComesFromTheCommandLine) {
  struct {
    ZoomMode mode;
    // The fitted modes do not use the percentage, so their 0 must have no effect on what is shown.
    int percent;
    intptr_t item;
    std::u16string_view shown;
  } cases[] = {{ZoomMode::kWholePage, 0, kWholePageItem, u"Page Whole"},
               {ZoomMode::kPageWidth, 0, kPageWidthItem, u"Page Width"},
               {ZoomMode::kPercent, 150, 5, u"150%"},
               {ZoomMode::kPercent, 33, ui::kListError, u"33%"}};
  for (auto c : cases) {
    // Made inside the loop, so each case's window is destroyed before the next case creates its
    // own.
    PreviewJob job(1, {}, c.mode, c.percent);
    PreviewWindow& w = open_preview();
    EXPECT_EQ(zoom_item(w), c.item) << c.percent;
    EXPECT_EQ(box_text(w, kZoomBoxId), c.shown) << c.percent;
    // The fitted modes are left out here because their zoom follows from the frame's size, not
    // from the command line.
    if (c.mode == ZoomMode::kPercent) {
      EXPECT_EQ(w.pages.zoom, c.percent);
    }
  }
}

TEST(PreviewWindow, PageWidthAndWholePageFitTheFrame) {
  PreviewJob job(1, {}, ZoomMode::kWholePage);
  PreviewWindow& w = open_preview();
  EXPECT_EQ(zoom_item(w), kWholePageItem);
  // Frame 1024 x 768: client 1001 x 739; room for the page 978 x 691.
  EXPECT_DOUBLE_EQ(w.pages.page_width_zoom, 978.0 / 400 * 100);
  // The height is the tighter limit: 691 / 300 is about 230.3%, against 244.5% for the width, so
  // the whole page fits only at the smaller of the two.
  EXPECT_DOUBLE_EQ(w.pages.whole_page_zoom, 691.0 / 300 * 100);
  EXPECT_DOUBLE_EQ(w.pages.zoom, w.pages.whole_page_zoom);
  ui::Rect page = ui::window_rect(w.page_frame);
  EXPECT_EQ(page.right - page.left, 921);  // 400 x 2.3033, fractions dropped
  EXPECT_EQ(page.bottom - page.top, 691);
  // The page is centred in the client area: 80 spare pixels give 40 on the left, and 48 spare rows
  // give 24 at the top.
  EXPECT_EQ(page.left, (1001 - 921) / 2);
  EXPECT_EQ(page.top, (739 - 691) / 2);
  ASSERT_TRUE(ui::select_list_item(w.toolbar, kZoomBoxId, kPageWidthItem));
  EXPECT_DOUBLE_EQ(w.pages.zoom, w.pages.page_width_zoom);
  // A smaller frame: the page is fitted again when the size changes.
  ui::set_window_rect(w.frame, {0, 0, 524, 468});
  // Sent by hand so that the fit has been worked out again before the next line reads it.
  ui::send_message(w.frame, ui::kSizeMessage, 0, 0);
  // The client width is 501 for a frame of 524, the same 23 less as 1001 for 1024. The room is
  // then 478 pixels, which makes 119.5% for a page of 400.
  EXPECT_DOUBLE_EQ(w.pages.zoom, (501.0 - 6 - 17) / 400 * 100);
}

TEST(PreviewWindow, MissingPageFileIsReportedOnce) {
  PreviewJob job(5, {4});
  PreviewWindow& w = open_preview();
  enter(w, kPageBoxId, u"4");
  EXPECT_EQ(w.pages.current_page, 4);
  // Compared as a whole text, so a second box or a different wording would fail as well.
  EXPECT_EQ(job.boxes_text(), "printpreview|information|topmost|There is not the  4th-page EMF file.\n\n");
  EXPECT_FALSE(ui::is_visible(w.page_frame));
  EXPECT_FALSE(save_shown_page(job.job.top.file("none.png")));
  EXPECT_FALSE(enabled(w, kZoomInCommand));
  EXPECT_FALSE(enabled(w, kZoomOutCommand));
  EXPECT_FALSE(enabled(w, kZoomBoxId));
  EXPECT_TRUE(ui::window_enabled(w.frame));  // enabled again after the message
  click(w, kTopPageCommand);
  EXPECT_TRUE(ui::is_visible(w.page_frame));
  // Comes back to the missing page by entry and then by the Previous button; neither way may add
  // to the message text.
  enter(w, kPageBoxId, u"4");
  click(w, kNextPageCommand);
  click(w, kPreviousPageCommand);
  EXPECT_EQ(w.pages.current_page, 4);
  EXPECT_EQ(job.boxes_text(), "printpreview|information|topmost|There is not the  4th-page EMF file.\n\n");
  // A page file gone between showing and drawing: message 1505 at every drawing.
  click(w, kTopPageCommand);
  std::filesystem::remove(job.job.folder / page_name(1));
  // Kept so that the comparison below covers just the messages of the two drawings and not the
  // earlier one about page 4.
  std::string before = job.boxes_text();
  for (int paint = 0; paint < 2; ++paint) {
    // Invalidating marks the page frame for drawing and update_window draws it at once, so each
    // turn of the loop is one full drawing.
    ui::invalidate(w.page_frame);
    ui::update_window(w.page_frame);
  }
  EXPECT_EQ(job.boxes_text().substr(before.size()),
            "printpreview|warning|topmost|There is no EMF file.\n\nprintpreview|warning|topmost|There is no EMF file.\n\n");
}

TEST(PreviewWindow, UnreadableFirstPageShowsNoPageButKeepsTheToolBar) {
  PreviewJob job(2, {1});
  PreviewWindow& w = open_preview();
  EXPECT_FALSE(w.document_created);
  EXPECT_FALSE(ui::is_visible(w.page_frame));
  // Page 2 has a good file, yet it stays hidden: whether a document exists was settled by page 1
  // at the start. The page number still moves, and no message appears.
  click(w, kNextPageCommand);
  EXPECT_EQ(w.pages.current_page, 2);
  EXPECT_FALSE(ui::is_visible(w.page_frame));
  EXPECT_EQ(job.boxes_text(), "");
}

// What Alt+P and Alt+H did: print_again reports the missing printapi or
// trace with a message, the about box is seen by the input source.
std::u16string about_title_seen;

// Looks the box up by class and title, so that no other open dialog is closed. It can be called
// more than once; nothing happens while the about box is not there.
void close_the_about_box(int32_t) {
  for (ui::WindowHandle w : ui::windows_of_class(u"CobplatDialog")) {
    if (ui::window_title(w) == kAboutTitle) {
      about_title_seen = ui::window_title(w);
      // OK as a click posts it, so that the box's loop wakes.
      ui::post_message(w, ui::kCommandMessage, ui::kOkCommand, 0);
    }
  }
}

TEST(PreviewWindow, RestrictionsRemoveOrGreyPrintAndHelp) {
  struct {
    // Capitals remove a button and small letters grey it. "Hp" checks that the letters act
    // independently, with Help removed and Print merely greyed.
    const char* restrictions;
    bool print_present, print_enabled, help_present, help_enabled;
  } cases[] = {
      {"", true, true, true, true},
      {"P", false, false, true, true},
      {"p", true, false, true, true},
      {"Hp", true, false, false, false},
      {"h", true, true, true, false},
  };
  for (auto c : cases) {
    // Set before the window is made, as the controls are chosen while the tool bar is created.
    ScopedEnv restrictions("ZELDPREVSUP", c.restrictions);
    PreviewJob job(1);
    PreviewWindow& w = open_preview();
    ui::WindowHandle print = ui::dialog_item(w.toolbar, kPrintCommand);
    ui::WindowHandle help = ui::dialog_item(w.toolbar, kAboutCommand);
    EXPECT_EQ(print != nullptr, c.print_present) << c.restrictions;
    EXPECT_EQ(help != nullptr, c.help_present) << c.restrictions;
    if (print != nullptr) {
      EXPECT_EQ(ui::window_enabled(print), c.print_enabled) << c.restrictions;
    }
    if (help != nullptr) {
      EXPECT_EQ(ui::window_enabled(help), c.help_enabled) << c.restrictions;
    }
    // Alt+P with Print allowed reprints: here the trace is no trace, which
    // the reprint reports; refused, nothing happens.
    ui::send_message(w.frame, ui::kSystemKeyDownMessage, 'P', 0);
    // The reprint's complaint is the sign that Alt+P got through, so the text must be empty
    // exactly when Print is not allowed.
    EXPECT_EQ(job.boxes_text().empty(), !c.print_enabled) << c.restrictions << job.boxes_text();
    about_title_seen.clear();
    // The about box runs its own loop inside the send_message below, so something must close it
    // from within or the call would not return.
    ui::set_input_source(close_the_about_box);
    ui::send_message(w.frame, ui::kSystemKeyDownMessage, 'H', 0);
    // Taken away again at once so that the function is not called by loops of later cases or
    // tests.
    ui::set_input_source(nullptr);
    EXPECT_EQ(about_title_seen == kAboutTitle, c.help_enabled) << c.restrictions;
    EXPECT_TRUE(ui::window_enabled(w.frame));
  }
}

TEST(PreviewWindow, CloseButtonAndAltCEndTheLoop) {
  for (bool by_key : {false, true}) {
    PreviewJob job(1);
    PreviewWindow& w = open_preview();
    // Posted, not sent: the message waits in the queue until run_main_window starts its loop.
    // Sent, it would close the window before the loop ran.
    if (by_key) ui::post_message(w.frame, ui::kSystemKeyDownMessage, 'C', 0);
    else ui::post_message(w.toolbar, ui::kCommandMessage, kExitCommand, 0);
    EXPECT_EQ(run_main_window(w.frame), 0);
    // Closing has cleared the shared handle, which also keeps the job's destructor from destroying
    // the window a second time.
    EXPECT_EQ(preview_window().frame, nullptr);
  }
}

TEST(PreviewWindow, ToolBarFailuresAreReportedWithTheirCodes) {
  {
    ScopedEnv fault("COBPLAT_FAULT", "preview_toolbar_controls");
    PreviewJob job(1);
    PreviewWindow& w = open_preview();
    EXPECT_NE(w.frame, nullptr);  // the frame stays without the controls
    // Built in the order of the tool bar's places, since the failures are reported in that order.
    // The page and zoom buttons are absent from the list because they carry no code.
    std::string expected;
    for (const char* failed : {"P040101,MSG:CPreviewToolBar::InitPrintButton", "P040201,MSG:CPreviewToolBar::InitPageStatic",
                               "P040301,MSG:CPreviewToolBar::InitEditBox", "P040401,MSG:CPreviewToolBar::InitAllPageStatic",
                               "P040501,MSG:CPreviewToolBar::InitComboBox", "P040601,MSG:CPreviewToolBar::InitHelpButton",
                               "P040701,MSG:CPreviewToolBar::InitCloseButton"})
      expected += std::string("printpreview|warning|topmost|Inside error (CODE:") + failed + ")\n\n";
    EXPECT_EQ(job.boxes_text(), expected);
  }
  // The first fault ended with its block, so this one acts alone. Without the bar no controls are
  // looked for, and a single message is expected.
  ScopedEnv fault("COBPLAT_FAULT", "preview_toolbar");
  PreviewJob job(1);
  EXPECT_EQ(create_main_window(options()), nullptr);
  EXPECT_EQ(job.boxes_text(), "printpreview|warning|topmost|Inside error (CODE:P070101,MSG:CMainFrame::OnCreate)\n\n");
}

// The shown page equals the page file played at the zoom, and ImageMagick's
// own drawing of the page's boxes at that zoom; the page frame's picture,
// which a presenter shows, holds the same pixels, beside the tool bar.
TEST(PreviewWindow, ShownPageEqualsThePageFileAtTheZoom) {
  PreviewJob job(1, {}, ZoomMode::kPercent, 50);
  PreviewWindow& w = open_preview();
  EXPECT_TRUE(ui::is_visible(w.toolbar));
  for (int zoom : {50, 25, 150}) {
    // The first zoom comes from the command line and is left as it is, so the start path is
    // compared too; the other two go through the zoom box.
    if (zoom != 50) enter(w, kZoomBoxId, decimal_u16(zoom));
    std::string shown = job.job.top.file("shown" + std::to_string(zoom) + ".png");
    ASSERT_TRUE(save_shown_page(shown));
    // The products divide evenly at these zooms, for example 600 x 450 at 150%, so rounding plays
    // no part in the comparison.
    int width = kPageWidth * zoom / 100, height = kPageHeight * zoom / 100;
    std::unique_ptr<gdi::Metafile> page(gdi::load_metafile((job.job.folder / page_name(1)).string()));
    // A second drawing, made straight from the file without the view, gives the pixels to expect.
    std::unique_ptr<gdi::DeviceContext, DeviceContextDeleter> played(gdi::DeviceContext::create_image(width, height));
    ASSERT_TRUE(page->play(played.get(), {0, 0, width, height}));
    auto picture = ui::window_pixels(w.page_frame);
    ASSERT_TRUE(picture);
    ASSERT_EQ(picture->width, width);
    ASSERT_EQ(picture->height, height);
    int32_t rows_width = 0, rows_height = 0, stride = 0;
    const uint8_t* rows = played->image_rows(&rows_width, &rows_height, &stride);
    for (int y = 0; y < height; ++y) {
      // Compared row by row because the image's rows may be padded to a longer stride, while the
      // picture's pixels follow one another without gaps. All four bytes of each pixel count.
      ASSERT_EQ(std::memcmp(picture->pixels.data() + static_cast<size_t>(y) * static_cast<size_t>(width),
                            rows + static_cast<size_t>(y) * static_cast<size_t>(stride), static_cast<size_t>(width) * 4),
                0)
          << "row " << y << " at " << zoom;
    }
    std::string expected = job.job.top.file("played.png");
    ASSERT_TRUE(played->save_png(expected));
    auto s = [&](int v) { return std::to_string(v * zoom / 100); };
    std::string theirs = job.job.top.file("theirs.png");
    // ImageMagick includes the far corner of a rectangle, while fill_rect leaves out the right and
    // bottom edges, hence the - 1. At 50% the red box ends at 200 * 50 / 100 - 1 = 99.
    std::string draw = "convert -size " + s(400) + "x" + s(300) + " xc:white -fill '#FF0000' -draw 'rectangle " + s(40) +
                       "," + s(40) + " " + std::to_string(200 * zoom / 100 - 1) + "," +
                       std::to_string(120 * zoom / 100 - 1) + "' -fill black -draw 'rectangle " + s(240) + "," +
                       s(160) + " " + std::to_string(360 * zoom / 100 - 1) + "," +
                       std::to_string(280 * zoom / 100 - 1) + "' -depth 8 PNG24:" + theirs;
    ASSERT_EQ(std::system(draw.c_str()), 0);
    for (const std::string& other : {expected, theirs}) {
      std::string ae = job.job.top.file("ae.txt");
      std::string compare = "compare -metric AE " + shown + " " + other + " null: 2>" + ae;
      // The exit status is ignored because compare writes the number of differing pixels to its
      // error output, which goes to the file read below.
      std::system(compare.c_str());
      EXPECT_EQ(testing_support::read_file(ae), "0") << zoom << " " << other;
    }
  }
}

}  // namespace
