// The two settings dialogs on cfgdat.bat: the matching rule of its setting
// lines through Load and OK, Cancel, Esc and Enter, failed saves that leave the
// file as it was, and texts that a batch line cannot carry.
#include <gtest/gtest.h>

#include <string>

#include "session.h"
#include "testkit/files.h"
#include "testkit/input_order.h"
#include "testkit/paths.h"
#include "testkit/screenshot.h"

namespace {

using namespace utilpick_test;

// Drives the two settings dialogs of a running utilpick and compares cfgdat.bat byte for byte with
// what a save should leave. The fixture gives a test its own bin directory; start writes the file
// before the program launches, and an open helper then brings up a dialog through the main form.
// Table cases go through MatchingRule, which checks what Load shows, presses OK and reads the file
// back. The remaining tests keep one dialog through several steps, since a hidden dialog keeps its
// values. Failure paths share refused, which leaves the dialog open for the next step.
enum class Dialog { fsf, on_top };

// One file text before OK and the whole file expected after it. The meaning of first and second
// depends on dialog: X and Y as text for fsf, the Graphics and Database choices for on_top, where
// typed_x is not used.
struct SettingsCase {
  const char* name;
  std::string file;
  Dialog dialog;
  std::string first;   // shown: x, or "Yes"/"No" for graphics
  std::string second;  // shown: y, or "Yes"/"No" for database
  const char* typed_x;  // typed into X before OK (frmFSF), null: as shown
  std::string after;
};

// Members are destroyed in reverse order, so session_ goes before the bin_ directory object that
// its program was started from.
class Settings : public ::testing::Test {
 protected:
  Settings() : bin_(testkit::fresh_dir() + "\\bin") {}
  std::string cfgdat() const { return bin_.file("cfgdat.bat"); }
  std::string temp() const { return bin_.file("SUBFTMP.TMP"); }
  // A null file means that cfgdat.bat is not created, which differs from an existing file without
  // setting lines. The ASSERT only leaves this helper, so a test goes on after a failed start
  // until a check of its own stops it.
  void start(const std::string* file) {
    if (file) testkit::write_file(cfgdat(), *file);
    ASSERT_TRUE(session_.start(bin_.utilpick(), bin_.dir()));
  }
  HWND open_fsf() { return session_.open("SetFormScale", "Form Scale Factors"); }
  HWND open_on_top() { return session_.open("AlwaysOnTop", "Forms Always On Top"); }
  // OK refused or failed: a box over the dialog naming the text, the dialog open.
  void refused(HWND dialog, const std::string& title, const std::string& named) {
    // The title serves twice: it picks the OK button to press and finds the box afterwards. A
    // title other than the Form Scale Factors one means the on-top dialog.
    ASSERT_TRUE(ui::click_item(dialog, title == "Form Scale Factors" ? ID_fsf_Command1 : ID_ontop_Command1));
    auto box = ui::wait_message_box(session_.pid(), title);
    ASSERT_TRUE(box);
    EXPECT_NE(box->text.find(named), std::string::npos) << box->text;
    EXPECT_STREQ(ui::icon_name(box->icon), "error");
    // The box has to be answered first, because the dialog under it takes no input while it is
    // shown.
    ASSERT_TRUE(ui::answer(*box, IDOK));
    EXPECT_TRUE(ui::wait_takes_input(dialog));
    EXPECT_TRUE(ui::is_visible(dialog));
  }

  testkit::ToolsBin bin_;
  Session session_;
};

class MatchingRule : public Settings, public ::testing::WithParamInterface<SettingsCase> {};

// Reads both buttons of a pair, so a pair with both or neither set gives a text that matches no
// expected value instead of passing as Yes or No.
std::string shown_choice(HWND dialog, int yes, int no) {
  bool y = ui::is_checked(dialog, yes), n = ui::is_checked(dialog, no);
  return y && !n ? "Yes" : n && !y ? "No" : "neither or both";
}

TEST_P(MatchingRule, LoadShowsAndOkRewritesTheSettingLines) {
  const SettingsCase& c = GetParam();
  start(&c.file);
  HWND dialog = nullptr;
  if (c.dialog == Dialog::fsf) {
    dialog = open_fsf();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(ui::item_text(dialog, ID_fsf_xScaleFactor), c.first);
    EXPECT_EQ(ui::item_text(dialog, ID_fsf_yScaleFactor), c.second);
    // The shown values are checked before this line, so typing cannot hide a wrong Load.
    if (c.typed_x) ui::set_item_text(dialog, ID_fsf_xScaleFactor, c.typed_x);
    ASSERT_TRUE(ui::click_item(dialog, ID_fsf_Command1));
  } else {
    dialog = open_on_top();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(shown_choice(dialog, ID_ontop_btnGraphicsYes, ID_ontop_btnGraphicsNo), c.first);
    EXPECT_EQ(shown_choice(dialog, ID_ontop_btnDatabaseYes, ID_ontop_btnDatabaseNo), c.second);
    ASSERT_TRUE(ui::click_item(dialog, ID_ontop_Command1));
  }
  // The save happens in another process. Waiting until the dialog is gone keeps the file checks
  // below from reading cfgdat.bat too early.
  ASSERT_TRUE(ui::wait_gone(dialog)) << "OK hides the dialog";
  EXPECT_EQ(testkit::read_file(cfgdat()), c.after);
  EXPECT_FALSE(testkit::file_exists(temp())) << "no SUBFTMP.TMP afterwards";
}

// What OK adds to a file in which no line counts as a scale setting: both defaults, X before Y,
// after the lines already there.
const std::string kBoth = "SET XFORMSCALE=1.00\r\nSET YFORMSCALE=1.00\r\n";

// A matching line is rewritten where it stands and a missing name is appended. In
// TwoLinesOfOneName the later 1.2 is shown, OK puts 1.2 into both X lines, ECHO x stays between
// them, and Y follows at the end with 1.00. In TrailingBlank the Y line keeps its place and its
// blank, so the appended X comes second. In YAndNo only YES counts as Yes: the value Y is shown as
// No and saved as NO.
INSTANTIATE_TEST_SUITE_P(
    Lines, MatchingRule,
    ::testing::Values(
        SettingsCase{"LowerCaseWithBlanks", "set xformscale = 1.2\r\n", Dialog::fsf, "1.2", "1.00", nullptr,
                     "SET XFORMSCALE=1.2\r\nSET YFORMSCALE=1.00\r\n"},
        SettingsCase{"TypedValue", "set xformscale = 1.2\r\n", Dialog::fsf, "1.2", "1.00", "1.5",
                     "SET XFORMSCALE=1.5\r\nSET YFORMSCALE=1.00\r\n"},
        SettingsCase{"TrailingBlank", "SET YFORMSCALE=1.10 \r\n", Dialog::fsf, "1.00", "1.10 ", nullptr,
                     "SET YFORMSCALE=1.10 \r\nSET XFORMSCALE=1.00\r\n"},
        SettingsCase{"GraphicsYesLowerCase", "set graphics_top=yes\r\n", Dialog::on_top, "Yes", "Yes", nullptr,
                     "SET GRAPHICS_TOP=YES\r\nSET DATABASE_TOP=YES\r\n"},
        SettingsCase{"YAndNo", "SET GRAPHICS_TOP=Y\r\nSET DATABASE_TOP=NO\r\n", Dialog::on_top, "No", "No", nullptr,
                     "SET GRAPHICS_TOP=NO\r\nSET DATABASE_TOP=NO\r\n"},
        SettingsCase{"RemAtAndTab", "REM SET XFORMSCALE=2\r\n@SET XFORMSCALE=3\r\nSET\tXFORMSCALE=4\r\n", Dialog::fsf,
                     "1.00", "1.00", nullptr,
                     "REM SET XFORMSCALE=2\r\n@SET XFORMSCALE=3\r\nSET\tXFORMSCALE=4\r\n" + kBoth},
        SettingsCase{"NoEqualsAndLongerName", "SET XFORMSCALE 2\r\nSET XFORMSCALEX=2\r\n", Dialog::fsf, "1.00",
                     "1.00", nullptr, "SET XFORMSCALE 2\r\nSET XFORMSCALEX=2\r\n" + kBoth},
        SettingsCase{"TwoLinesOfOneName", "SET XFORMSCALE=1.1\r\nECHO x\r\nset XFORMSCALE=1.2\r\n", Dialog::fsf,
                     "1.2", "1.00", nullptr,
                     "SET XFORMSCALE=1.2\r\nECHO x\r\nSET XFORMSCALE=1.2\r\nSET YFORMSCALE=1.00\r\n"},
        SettingsCase{"NeitherName", "@echo off\r\nset PATH=x\r\n", Dialog::fsf, "1.00", "1.00", nullptr,
                     "@echo off\r\nset PATH=x\r\n" + kBoth},
        SettingsCase{"EmptyBox", "", Dialog::fsf, "1.00", "1.00", "", "SET XFORMSCALE=\r\nSET YFORMSCALE=1.00\r\n"},
        SettingsCase{"LfLineEnds", "SET XFORMSCALE=1.3\nrem keep\n", Dialog::fsf, "1.3", "1.00", nullptr,
                     "SET XFORMSCALE=1.3\r\nrem keep\r\nSET YFORMSCALE=1.00\r\n"},
        SettingsCase{"LoneCrLineEnds", "SET XFORMSCALE=1.2\rSET YFORMSCALE=1.1\rREM keep\r", Dialog::fsf, "1.2",
                     "1.1", "1.3", "SET XFORMSCALE=1.3\r\nSET YFORMSCALE=1.1\r\nREM keep\r\n"},
        SettingsCase{"LastLineWithoutEnd", "rem a\r\nSET YFORMSCALE=0.9", Dialog::fsf, "1.00", "0.9", nullptr,
                     "rem a\r\nSET YFORMSCALE=0.9\r\nSET XFORMSCALE=1.00\r\n"},
        SettingsCase{"OtherLinesByteForByte", " \tset  other = a b \r\n\r\nREM done\r\n", Dialog::on_top, "Yes",
                     "Yes", nullptr,
                     " \tset  other = a b \r\n\r\nREM done\r\nSET GRAPHICS_TOP=YES\r\nSET DATABASE_TOP=YES\r\n"}),
    [](const auto& info) { return std::string(info.param.name); });

// Runs as one story on one file and one program: each step relies on the values and the file that
// the step before it left.
TEST_F(Settings, CancelKeepsTypedValuesWithNothingWrittenEscDoesNothingEnterIsOk) {
  std::string file = "SET XFORMSCALE=1.1\r\n";
  start(&file);
  HWND fsf = open_fsf();
  ASSERT_NE(fsf, nullptr);
  // The default push button is the one that Enter presses, which the press_enter step below
  // depends on.
  EXPECT_EQ(ui::style(ui::item(fsf, ID_fsf_Command1)) & BS_TYPEMASK, BS_DEFPUSHBUTTON);
  EXPECT_FALSE(ui::style(fsf) & (WS_MINIMIZEBOX | WS_MAXIMIZEBOX | WS_THICKFRAME));
  EXPECT_FALSE(testkit::save_screenshot(fsf, "utilpick-fsf").empty());
  ui::set_item_text(fsf, ID_fsf_xScaleFactor, "2.5");
  ASSERT_TRUE(session_.leave(fsf, ID_fsf_Command2));
  EXPECT_EQ(testkit::read_file(cfgdat()), file);
  // The same window handle shows that Cancel hid the dialog and did not destroy it, so the typed
  // 2.5 is still there although the file says 1.1.
  ASSERT_EQ(open_fsf(), fsf);
  EXPECT_EQ(ui::item_text(fsf, ID_fsf_xScaleFactor), "2.5");

  ASSERT_TRUE(ui::press_escape(fsf));
  // The key is posted to the other process. Without this wait the visibility check could pass
  // before Esc had been handled at all.
  ASSERT_TRUE(ui::wait_posted_input_handled(fsf));
  EXPECT_TRUE(ui::is_visible(fsf)) << "no cancel button";
  ASSERT_TRUE(ui::press_enter(fsf));
  ASSERT_TRUE(ui::wait_gone(fsf));
  // Enter saves the 2.5 kept since before Cancel; the X line is replaced in place and the Y line,
  // absent until now, is added with its default.
  EXPECT_EQ(testkit::read_file(cfgdat()), "SET XFORMSCALE=2.5\r\nSET YFORMSCALE=1.00\r\n");

  HWND on_top = open_on_top();
  ASSERT_NE(on_top, nullptr);
  EXPECT_EQ(ui::item_text(on_top, ID_ontop_fraGraphics), "&Graphics");
  EXPECT_EQ(ui::item_text(on_top, ID_ontop_fraDatabase), "&Database");
  EXPECT_FALSE(testkit::save_screenshot(on_top, "utilpick-ontop").empty());
  // Only Database is changed, so the two checks below tell a correctly grouped pair from four
  // buttons that exclude one another.
  ASSERT_TRUE(ui::click_item(on_top, ID_ontop_btnDatabaseNo));
  EXPECT_FALSE(ui::is_checked(on_top, ID_ontop_btnDatabaseYes)) << "one exclusive pair";
  EXPECT_TRUE(ui::is_checked(on_top, ID_ontop_btnGraphicsYes)) << "the other pair untouched";
  ASSERT_TRUE(ui::press_escape(on_top));
  ASSERT_TRUE(ui::wait_posted_input_handled(on_top));
  EXPECT_TRUE(ui::is_visible(on_top));
  ASSERT_TRUE(session_.leave(on_top, ID_ontop_Command2));
  ASSERT_EQ(open_on_top(), on_top);
  EXPECT_TRUE(ui::is_checked(on_top, ID_ontop_btnDatabaseNo));
  ASSERT_TRUE(ui::press_enter(on_top));
  ASSERT_TRUE(ui::wait_gone(on_top));
  // The on-top dialog adds its own two lines and leaves the scale lines of the other dialog as
  // they were.
  EXPECT_EQ(testkit::read_file(cfgdat()),
            "SET XFORMSCALE=2.5\r\nSET YFORMSCALE=1.00\r\nSET GRAPHICS_TOP=YES\r\nSET DATABASE_TOP=NO\r\n");
}

// Load treats a missing file as defaults, but OK reports it instead of creating it, in both
// dialogs.
TEST_F(Settings, MissingFileShowsDefaultsAndOkCreatesNone) {
  start(nullptr);
  HWND fsf = open_fsf();
  ASSERT_NE(fsf, nullptr);
  EXPECT_EQ(ui::item_text(fsf, ID_fsf_xScaleFactor), "1.00");
  EXPECT_EQ(ui::item_text(fsf, ID_fsf_yScaleFactor), "1.00");
  refused(fsf, "Form Scale Factors", "cfgdat.bat");
  // The refusal left this dialog open, and the main form takes no input until it is hidden, so it
  // must be left before the next one can be opened.
  ASSERT_TRUE(session_.leave(fsf, ID_fsf_Command2));
  HWND on_top = open_on_top();
  ASSERT_NE(on_top, nullptr);
  EXPECT_TRUE(ui::is_checked(on_top, ID_ontop_btnGraphicsYes));
  EXPECT_TRUE(ui::is_checked(on_top, ID_ontop_btnDatabaseYes));
  refused(on_top, "Forms Always On Top", "cfgdat.bat");
  EXPECT_FALSE(testkit::file_exists(cfgdat()));
  EXPECT_FALSE(testkit::file_exists(temp()));
}

// Two different causes of failure are set up and removed in turn, with the typed 3 staying in the
// box, until the last OK succeeds.
TEST_F(Settings, FailedSaveLeavesTheFileAsItWas) {
  std::string file = "rem x\r\nSET XFORMSCALE=1.1\r\n";
  start(&file);
  HWND fsf = open_fsf();
  ASSERT_NE(fsf, nullptr);
  ui::set_item_text(fsf, ID_fsf_xScaleFactor, "3");
  {
    SCOPED_TRACE("held open unshared");
    // Share mode 0 makes every other open of the file fail while this handle lives, so utilpick
    // cannot use cfgdat.bat although it exists.
    HANDLE held = CreateFileA(cfgdat().c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    refused(fsf, "Form Scale Factors", "cfgdat.bat");
    // Closed before the file is read back, since the test's own read would be shut out by the same
    // handle.
    CloseHandle(held);
    EXPECT_EQ(testkit::read_file(cfgdat()), file);
    EXPECT_FALSE(testkit::file_exists(temp()));
  }
  {
    SCOPED_TRACE("SUBFTMP.TMP a directory");
    // A folder under the temporary file's name keeps that file from being created, so the box
    // names SUBFTMP.TMP and not cfgdat.bat.
    testkit::make_dirs(temp());
    refused(fsf, "Form Scale Factors", "SUBFTMP.TMP");
    EXPECT_EQ(testkit::read_file(cfgdat()), file);
    EXPECT_TRUE(testkit::dir_exists(temp())) << "not ours to remove";
    // Clears the way for the final OK, which needs the name again. The call removes only an empty
    // directory, which this one is.
    RemoveDirectoryA(temp().c_str());
  }
  ASSERT_TRUE(ui::click_item(fsf, ID_fsf_Command1));
  ASSERT_TRUE(ui::wait_gone(fsf));
  // The value typed before both failures is what gets saved, so a refused OK does not reset the
  // boxes.
  EXPECT_EQ(testkit::read_file(cfgdat()), "rem x\r\nSET XFORMSCALE=3\r\nSET YFORMSCALE=1.00\r\n");
}

TEST_F(Settings, TextsThatABatchLineCannotCarryAreRefused) {
  std::string file = "SET XFORMSCALE=1.1\r\n";
  start(&file);
  HWND fsf = open_fsf();
  ASSERT_NE(fsf, nullptr);
  // Nine texts in two boxes make 18 refusals, all in one open dialog.
  for (const char* text : {"1\"2", "1&2", "1|2", "1<2", "1>2", "1^2", "1%2", "1\t2", "1\r\n2"}) {
    for (int box : {ID_fsf_xScaleFactor, ID_fsf_yScaleFactor}) {
      SCOPED_TRACE(testing::Message() << text << (box == ID_fsf_xScaleFactor ? " in X" : " in Y"));
      // Both boxes are reset first so that just one holds a refused text; the box name in the
      // message then proves which value was checked.
      ui::set_item_text(fsf, ID_fsf_xScaleFactor, "1");
      ui::set_item_text(fsf, ID_fsf_yScaleFactor, "1");
      ui::set_item_text(fsf, box, text);
      refused(fsf, "Form Scale Factors", box == ID_fsf_xScaleFactor ? "X scale factor" : "Y scale factor");
      EXPECT_EQ(testkit::read_file(cfgdat()), file);
    }
  }
  // Blanks stay allowed, trailing ones too.
  ui::set_item_text(fsf, ID_fsf_xScaleFactor, "1 2 ");
  // The dialog still accepts an OK after all the refusals, so none of them left it in a stuck
  // state.
  ui::set_item_text(fsf, ID_fsf_yScaleFactor, "0.8");
  ASSERT_TRUE(ui::click_item(fsf, ID_fsf_Command1));
  ASSERT_TRUE(ui::wait_gone(fsf));
  EXPECT_EQ(testkit::read_file(cfgdat()), "SET XFORMSCALE=1 2 \r\nSET YFORMSCALE=0.8\r\n");
}

}  // namespace
