// utilpick under Wine, used as an operator would: the tool list as MicroStation's
// install keys decide it, the descriptions, opening the tool dialogs, their
// modal and hidden-not-discarded life, and the end of the program.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "testkit/input_order.h"
#include "testkit/paths.h"
#include "testkit/process.h"
#include "testkit/screenshot.h"
#include "testkit/uidriver.h"
#include "microstation_keys.h"
#include "utilpick.rh"

namespace ui = testkit::ui;
using testkit::wait_until;

namespace {

using utilpick_test::kBentleyKey;
using utilpick_test::kNorvaneKey;
using utilpick_test::MicroStationKeys;

// Also the caption of the program's message boxes, so the caption alone does not identify the main
// form.
constexpr const char* kCaption = "Qarn 2D Tools";

// Order counts, as the lists are compared element by element. IndexCells is the only difference
// between the two and sits at index 3, which moves the later tools down by one.
const std::vector<std::string> kSixTools = {"AlwaysOnTop", "PrepLoadFile", "SetFormScale",
                                            "MakeSchemaList", "MSCode", "TROVE"};
const std::vector<std::string> kSevenTools = {"AlwaysOnTop", "PrepLoadFile", "SetFormScale", "IndexCells",
                                              "MakeSchemaList", "MSCode", "TROVE"};

// One tool as the tests need it: the list entry to choose, the window to wait for and the button
// that hides it again.
struct ToolCase {
  const char* keyword;
  const char* dialog;  // its caption
  const char* description;
  int cancel;          // the dialog's Cancel button
};

// Keep the order of kSevenTools: the description test uses an index into this table as a list
// index. Other tests rely on entry 0 being the tool selected at the start and entry 6 being TROVE.
const ToolCase kTools[] = {
    {"AlwaysOnTop", "Forms Always On Top",
     "Allows user to choose if graphics and/or database forms are always on top of the MicroStation main "
     "window.", ID_ontop_Command2},
    {"PrepLoadFile", "Prepare Load File",
     "Preprocesses a VAX formatted load file to create a Qarn 2D import compatible text file.", ID_ldf_cmdCancel},
    {"SetFormScale", "Form Scale Factors", "Allows user to set form (Panelyx) scale factors.", ID_fsf_Command2},
    {"IndexCells", "Index Cells", "Indexes and compresses cell libraries in the specified location", ID_path_Command2},
    {"MakeSchemaList", "Make Schema List",
     "Creates a text file describing the current schemas as defined by the current reference data.", ID_path_Command2},
    {"MSCode", "MSCode", "Makes a project's schemas compatible with Querybay.", ID_proj_cmdCancel},
    {"TROVE", "TROVE Inteface",
     "Provides entry into the Qarn interface to TROVE. NOTE: The proj_file path must be set correctly via "
     "the Set Options icon to ensure correct functionality.", ID_proj_cmdCancel},
};

// The label changes in another process some time after the click, so its text is polled and not
// read once.
bool text_becomes(HWND form, int id, const std::string& expected, DWORD timeout_ms = 5000) {
  return wait_until([&] { return ui::item_text(form, id) == expected; }, timeout_ms);
}

class Utilpick : public ::testing::Test {
 protected:
  // Starts utilpick in a fresh directory, as the bin directory it normally runs in.
  void start(bool bentley = false, bool norvane = false) {
    // The keys are set up before the launch because the program's tool list depends on them.
    keys_ = std::make_unique<MicroStationKeys>(bentley, norvane);
    testkit::LaunchOptions options;
    options.cwd = testkit::fresh_dir();
    program_ = std::make_unique<testkit::Process>("\"" + testkit::bin_path("utilpick.exe") + "\"", options);
    ASSERT_TRUE(program_->started());
    ASSERT_TRUE(wait_until(
        [&] {
          for (HWND h : ui::top_windows(pid())) {
            // The list control is required as well as the caption, which rules out a message box
            // with the same title.
            if (ui::text(h) == kCaption && ui::item(h, ID_lstTools)) main_ = h;
          }
          return main_ != nullptr;
        },
        10000));
    list_ = ui::item(main_, ID_lstTools);
  }

  DWORD pid() const { return program_->pid(); }
  std::string description() const { return ui::item_text(main_, ID_lblDescrip); }
  // Returns -1 for a keyword that is not listed. Positions depend on the keys: TROVE is at 5
  // without them and at 6 with one.
  int index_of(const std::string& keyword) const {
    auto items = ui::list_items(list_);
    for (size_t i = 0; i < items.size(); ++i) {
      if (items[i] == keyword) return static_cast<int>(i);
    }
    return -1;
  }
  // False if the keyword is missing, the click is not accepted or the selection has not arrived
  // after three seconds.
  bool select(const std::string& keyword) {
    int i = index_of(keyword);
    return i >= 0 && ui::list_click(list_, i) &&
           wait_until([&] { return ui::list_selection(list_) == i; }, 3000);
  }
  // The tool dialog on show, found by its caption; the main form then takes no input.
  HWND wait_dialog(const std::string& caption) {
    // May return null, so callers assert the result before they use it. The check that the main
    // form is disabled is made only for a dialog that was found.
    HWND dialog = ui::wait_window(pid(), caption);
    if (dialog) {
      EXPECT_TRUE(wait_until([&] { return !ui::is_enabled(main_); }, 3000));
    }
    return dialog;
  }
  // Cancel hides the dialog and gives the input back to the main form.
  void cancel(HWND dialog, int button) {
    ASSERT_TRUE(ui::click_item(dialog, button));
    // Being hidden is enough here; the window itself still exists and may be shown again by a
    // later Select.
    ASSERT_TRUE(ui::wait_gone(dialog));
    ASSERT_TRUE(ui::wait_takes_input(main_));
  }
  // Requires both an end within ten seconds and exit code 0, so a crash does not pass as a normal
  // close.
  bool ends() { return program_->wait(10000) && program_->exit_code() == 0; }

  // Declared before program_, so it is destroyed after it and the keys stay as they were set until
  // the process object is gone.
  std::unique_ptr<MicroStationKeys> keys_;
  std::unique_ptr<testkit::Process> program_;
  HWND main_ = nullptr;
  HWND list_ = nullptr;
};

struct KeysCase {
  const char* name;
  bool bentley;
  bool norvane;
  // Points to one of the two lists above, which live as long as the test program.
  const std::vector<std::string>* tools;
};

class ToolList : public Utilpick, public ::testing::WithParamInterface<KeysCase> {};

// Right after the start, without any click, entry 0 must be selected and its description already
// shown.
TEST_P(ToolList, FollowsMicroStationKeysAndStartsOnTheFirstTool) {
  const KeysCase& c = GetParam();
  start(c.bentley, c.norvane);
  EXPECT_EQ(ui::list_items(list_), *c.tools);
  EXPECT_EQ(ui::list_selection(list_), 0);
  EXPECT_EQ(description(), kTools[0].description);
  EXPECT_EQ(ui::item_text(main_, ID_Label1), "Norvane Qarn 2D Applications - Tools");
}

// Either key alone brings the seven tools, and both together do not list IndexCells twice. The
// lambda turns the name into the test's suffix, so names must be unique and made of letters and
// digits.
INSTANTIATE_TEST_SUITE_P(Keys, ToolList,
                         ::testing::Values(KeysCase{"Neither", false, false, &kSixTools},
                                           KeysCase{"Bentley", true, false, &kSevenTools},
                                           KeysCase{"Norvane", false, true, &kSevenTools},
                                           KeysCase{"Both", true, true, &kSevenTools}),
                         [](const auto& info) { return std::string(info.param.name); });

// An install key that a 32-bit setup wrote: with "reg /reg:32" it lies in the
// 32-bit registry view only, which a 64-bit program sees only when it asks.
class KeyIn32BitView {
 public:
  // EXPECT is used because the ASSERT macros contain a return statement that a constructor cannot
  // hold. The test therefore checks with opens() that the key is really there.
  explicit KeyIn32BitView(const char* key) : key_(key) {
    testkit::Process reg("reg add \"HKLM\\" + key_ + "\" /reg:32 /f", {});
    EXPECT_TRUE(reg.started());
    EXPECT_TRUE(reg.wait(10000) && reg.exit_code() == 0) << "reg add /reg:32 failed";
  }
  ~KeyIn32BitView() {
    // The view flag must match the one used for the creation, or a 64-bit test program would look
    // for the key in the other view.
    RegDeleteKeyExA(HKEY_LOCAL_MACHINE, key_.c_str(), KEY_WOW64_32KEY, 0);
  }
  // A copy would delete the same key a second time, and too early for the one still in use.
  KeyIn32BitView(const KeyIn32BitView&) = delete;
  KeyIn32BitView& operator=(const KeyIn32BitView&) = delete;
  // The view flag selects which registry view is searched. Only the existence of the key matters,
  // so the handle is closed at once.
  static bool opens(const char* key, REGSAM view) {
    HKEY opened = nullptr;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, key, 0, KEY_QUERY_VALUE | view, &opened) != ERROR_SUCCESS)
      return false;
    RegCloseKey(opened);
    return true;
  }

 private:
  std::string key_;
};

TEST_F(Utilpick, AnInstallKeyInThe32BitViewCounts) {
  for (const char* key : {kBentleyKey, kNorvaneKey}) {
    SCOPED_TRACE(key);
    // Lives for one round of the loop, so each key is tried without the other.
    KeyIn32BitView in_32_bit_view(key);
    ASSERT_TRUE(KeyIn32BitView::opens(key, KEY_WOW64_32KEY));
    // If both views showed the key, the program would find it without asking for the 32-bit view
    // and the test would prove nothing.
    ASSERT_FALSE(KeyIn32BitView::opens(key, KEY_WOW64_64KEY)) << "the views are not apart";
    // No key is requested from MicroStationKeys, so the seventh tool can come only from the key
    // written above.
    start();
    EXPECT_EQ(ui::list_items(list_), kSevenTools);
    EXPECT_EQ(index_of("IndexCells"), 3);
    ui::close_from_system_menu(main_);
    ASSERT_TRUE(ends());
    // start() waits until main_ is not null. With the old handle left in place, the second round
    // would stop waiting at once and read the list of a closed window.
    main_ = nullptr;
  }
}

TEST_F(Utilpick, ClickingAnEntryShowsItsExactDescription) {
  // One key is needed for all seven tools to be listed, so that kTools[i] describes list entry i.
  // The loop ends on entry 0, which was the selection at the start.
  start(true);
  // From the last entry up, so that every click changes the selection.
  for (int i = static_cast<int>(std::size(kTools)) - 1; i >= 0; --i) {
    SCOPED_TRACE(kTools[i].keyword);
    ASSERT_TRUE(ui::list_click(list_, i));
    EXPECT_TRUE(text_becomes(main_, ID_lblDescrip, kTools[i].description)) << description();
  }
}

TEST_F(Utilpick, MainFormIsLaidOutAsTheToolsForm) {
  start();
  LONG_PTR style = ui::style(main_);
  EXPECT_TRUE(style & WS_CAPTION);
  EXPECT_TRUE(style & WS_MINIMIZEBOX);
  EXPECT_FALSE(style & WS_MAXIMIZEBOX);
  EXPECT_FALSE(style & WS_THICKFRAME) << "fixed single border";
  EXPECT_EQ(ui::item_text(main_, ID_lblChooseTool), "&Tool Name:");
  EXPECT_EQ(ui::item_text(main_, ID_cmdSelect), "&Select...");
  EXPECT_EQ(ui::item_text(main_, ID_cmdCancel), "&Close");
  EXPECT_EQ(ui::item_text(main_, ID_lblDescripHdr), "Description:");
  EXPECT_EQ(ui::style(ui::item(main_, ID_cmdSelect)) & BS_TYPEMASK, BS_DEFPUSHBUTTON);
  LONG_PTR list_style = ui::style(list_);
  // A sorting list would break the fixed order of the tools, and the tests expect a single
  // selection.
  EXPECT_FALSE(list_style & (LBS_SORT | LBS_MULTIPLESEL | LBS_EXTENDEDSEL));
  HWND descrip_label = ui::item(main_, ID_lblDescrip);
  LONG_PTR descrip_style = ui::style(descrip_label);
  EXPECT_EQ(descrip_style & SS_TYPEMASK, SS_LEFT) << "the description wraps";
  // The dialog manager draws a control's single border as a sunken edge.
  EXPECT_TRUE((descrip_style & WS_BORDER) || (GetWindowLongPtrA(descrip_label, GWL_EXSTYLE) & WS_EX_CLIENTEDGE))
      << "single border";

  // Picture and banner at the top, the list under its label on the left, the
  // buttons to its right, the description under its heading across the bottom.
  auto r = [&](int id) { return ui::rect_in_client(ui::item(main_, id)); };
  // All rectangles are in the main form's client coordinates, so they can be compared with each
  // other and with the client area.
  RECT picture = r(ID_Picture1), banner = r(ID_Label1), label = r(ID_lblChooseTool), list = r(ID_lstTools),
       select_button = r(ID_cmdSelect), close = r(ID_cmdCancel), header = r(ID_lblDescripHdr),
       descrip = r(ID_lblDescrip), client{};
  GetClientRect(main_, &client);
  EXPECT_GT(picture.right - picture.left, 8) << "the product picture is shown";
  EXPECT_LE(picture.right, banner.left);
  EXPECT_LE(picture.bottom, label.top);
  EXPECT_LE(label.bottom, list.top);
  EXPECT_LE(list.right, select_button.left);
  EXPECT_LE(select_button.bottom, close.top);
  EXPECT_GE(select_button.top, list.top);
  EXPECT_LE(close.bottom, list.bottom);
  EXPECT_LE(list.bottom, header.top);
  EXPECT_LE(header.bottom, descrip.top);
  EXPECT_EQ(descrip.left, list.left);
  // At least nine tenths of the width: in a client area 400 wide the description must be wider
  // than 360.
  EXPECT_GT(descrip.right - descrip.left, (client.right - client.left) * 9 / 10) << "across the form";
  EXPECT_LE(descrip.bottom, client.bottom);
  EXPECT_LE(descrip.right, client.right);
  EXPECT_GT(descrip.bottom - descrip.top, 3 * (header.bottom - header.top)) << "several lines high";

  // The face is the system's window colour: a spot between the list and the description.
  POINT spot{(select_button.left + select_button.right) / 2, (list.bottom + header.top) / 2};
  // The spot is computed in client coordinates, but the capture covers the whole window with its
  // frame, so it is turned into screen coordinates first.
  ClientToScreen(main_, &spot);
  RECT window{};
  GetWindowRect(main_, &window);
  auto capture = testkit::capture_window(main_);
  ASSERT_GT(capture.width, 0);
  // Rows follow one another, so the index is row times width plus column. With the window at (10,
  // 60), a width of 300 and the spot at (110, 260), it is 200 * 300 + 100 = 60100.
  COLORREF face = capture.pixels[static_cast<size_t>((spot.y - window.top) * capture.width + (spot.x - window.left))];
  EXPECT_EQ(face, GetSysColor(COLOR_WINDOW));

  EXPECT_FALSE(testkit::save_screenshot(main_, "utilpick-main").empty());
  ASSERT_TRUE(select("TROVE"));
  // TROVE has the longest description in the table, so the second picture shows the label at its
  // fullest. The wait keeps the picture from being taken with the old text.
  ASSERT_TRUE(text_becomes(main_, ID_lblDescrip, kTools[6].description));
  EXPECT_FALSE(testkit::save_screenshot(main_, "utilpick-main-trove").empty());
}

TEST_F(Utilpick, SelectOpensEachToolsDialog) {
  // A key is set so that IndexCells can be opened too. All dialogs are opened in one process, with
  // the earlier ones still existing but hidden.
  start(false, true);
  for (const ToolCase& tool : kTools) {
    SCOPED_TRACE(tool.keyword);
    ASSERT_TRUE(select(tool.keyword));
    ASSERT_TRUE(ui::click_item(main_, ID_cmdSelect));
    HWND dialog = wait_dialog(tool.dialog);
    ASSERT_NE(dialog, nullptr);
    cancel(dialog, tool.cancel);
  }
}

TEST_F(Utilpick, DoubleClickSelectsThenOpensAndEnterOpensTheSelectedTool) {
  start();
  ASSERT_TRUE(ui::list_double_click(list_, index_of("TROVE")));
  HWND trove = wait_dialog("TROVE Inteface");
  ASSERT_NE(trove, nullptr);
  // The double click has to select the entry as well as open it; before it, the first tool was
  // selected.
  EXPECT_EQ(description(), kTools[6].description);
  EXPECT_EQ(ui::list_selection(list_), index_of("TROVE"));
  cancel(trove, ID_proj_cmdCancel);

  ASSERT_TRUE(select("MSCode"));
  // Enter is meant for the main form, so it must be ready for input again. It works through
  // Select, which is the form's default button.
  ASSERT_TRUE(ui::wait_takes_input(main_));
  ASSERT_TRUE(ui::press_enter(main_));
  HWND mscode = wait_dialog("MSCode");
  ASSERT_NE(mscode, nullptr);
  cancel(mscode, ID_proj_cmdCancel);
}

TEST_F(Utilpick, DialogIsModalAndHiddenNotDiscarded) {
  start();
  ASSERT_TRUE(ui::click_item(main_, ID_cmdSelect));
  HWND dialog = wait_dialog("Forms Always On Top");
  ASSERT_NE(dialog, nullptr);
  // The main form takes no input while the dialog is shown.
  EXPECT_FALSE(ui::is_enabled(main_));
  // These helpers are expected to report failure, because the form they aim at is disabled.
  EXPECT_FALSE(ui::click_item(main_, ID_cmdCancel));
  EXPECT_FALSE(ui::list_click(list_, 2));
  EXPECT_FALSE(ui::press_escape(main_));
  ui::close_from_system_menu(main_);
  // Without this wait the next check could pass just because the Close had not been looked at yet.
  EXPECT_TRUE(ui::wait_posted_input_handled(main_)) << "the Close was not handled";
  EXPECT_TRUE(program_->running());
  EXPECT_EQ(ui::list_selection(list_), 0);

  // Cancel hides it; shown again it is the same window with the same contents.
  ASSERT_TRUE(ui::click_item(dialog, ID_ontop_btnGraphicsNo));
  cancel(dialog, ID_ontop_Command2);
  // The handle is still valid after Cancel, which shows that the window was hidden and not
  // destroyed.
  EXPECT_TRUE(IsWindow(dialog));
  // AlwaysOnTop is still the selected entry, so Enter opens the same tool again.
  ASSERT_TRUE(ui::press_enter(main_));
  HWND again = wait_dialog("Forms Always On Top");
  EXPECT_EQ(again, dialog);
  EXPECT_TRUE(ui::is_checked(again, ID_ontop_btnGraphicsNo)) << "as the user left it";

  // Closed from its frame it is discarded: the next Select makes and loads it anew.
  ui::close_from_system_menu(again);
  ASSERT_TRUE(wait_until([&] { return !IsWindow(again); }, 5000));
  ASSERT_TRUE(ui::wait_takes_input(main_));
  ASSERT_TRUE(ui::click_item(main_, ID_cmdSelect));
  HWND fresh = wait_dialog("Forms Always On Top");
  ASSERT_NE(fresh, nullptr);
  // The No chosen earlier is gone and the button is back at Yes, so the state was held by the
  // discarded window alone.
  EXPECT_TRUE(ui::is_checked(fresh, ID_ontop_btnGraphicsYes)) << "loaded anew";
  cancel(fresh, ID_ontop_Command2);
}

struct EndCase {
  const char* name;
  int how;  // 0 Close button, 1 Esc, 2 the frame's close
};

class Ending : public Utilpick, public ::testing::WithParamInterface<EndCase> {};

TEST_P(Ending, EndsTheProcessWithHiddenDialogs) {
  start();
  // Two dialogs used and hidden: neither keeps the program alive.
  for (const char* keyword : {"AlwaysOnTop", "SetFormScale"}) {
    ASSERT_TRUE(select(keyword));
    ASSERT_TRUE(ui::click_item(main_, ID_cmdSelect));
    // The comparison goes through std::string because two char pointers would be compared by
    // address, not by text.
    bool on_top = keyword == std::string("AlwaysOnTop");
    HWND dialog = wait_dialog(on_top ? "Forms Always On Top" : "Form Scale Factors");
    ASSERT_NE(dialog, nullptr);
    cancel(dialog, on_top ? ID_ontop_Command2 : ID_fsf_Command2);
  }
  switch (GetParam().how) {
    case 0: ASSERT_TRUE(ui::click_item(main_, ID_cmdCancel)); break;
    case 1: ASSERT_TRUE(ui::press_escape(main_)); break;
    default: ui::close_from_system_menu(main_); break;
  }
  // A hidden dialog that kept the message loop running would show up here as a timeout.
  EXPECT_TRUE(ends());
}

INSTANTIATE_TEST_SUITE_P(How, Ending,
                         ::testing::Values(EndCase{"CloseButton", 0}, EndCase{"Escape", 1},
                                           EndCase{"FrameClose", 2}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Utilpick, UnknownEntryIsDescribedAndReportedAsNotImplemented) {
  start();
  // An entry that is none of the keywords: only another program can put one there.
  SendMessageW(list_, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(L"alwaysontop"));
  // The list does not sort, so the added entry is the last one. It differs from AlwaysOnTop only
  // in case, which shows that keywords are matched exactly.
  ASSERT_EQ(ui::list_items(list_).back(), "alwaysontop");
  ASSERT_TRUE(ui::list_click(list_, index_of("alwaysontop")));
  EXPECT_TRUE(text_becomes(main_, ID_lblDescrip, "This tool not yet supported."));

  ASSERT_TRUE(ui::click_item(main_, ID_cmdSelect));
  auto box = ui::wait_message_box(pid(), kCaption);
  ASSERT_TRUE(box);
  EXPECT_EQ(box->text, "This tool has not yet been implemented.");
  EXPECT_EQ(box->button_texts(), "OK");
  EXPECT_STREQ(ui::icon_name(box->icon), "none");
  // The box is modal to the main form, just as the tool dialogs are.
  EXPECT_FALSE(ui::is_enabled(main_));
  ASSERT_TRUE(ui::answer(*box, IDOK));

  ASSERT_TRUE(ui::wait_takes_input(main_));
  EXPECT_EQ(description(), "This tool not yet supported.");
  EXPECT_EQ(ui::list_selection(list_), index_of("alwaysontop"));
  // No tool was opened earlier in this test, so after the box is answered the main form must be
  // the only top-level window.
  EXPECT_EQ(ui::top_windows(pid()), std::vector<HWND>{main_}) << "no dialog was opened";
}

}  // namespace
