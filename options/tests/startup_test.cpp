// options' start-up: MicroStation's folder stored as the user's MS value and
// announced, the question when MicroStation is missing, the environment's
// conflicting values, and the fields and language it shows.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "options_run.h"
#include "settings_window.h"
#include "testkit/files.h"
#include "testkit/screenshot.h"
#include "testkit/uidriver.h"

namespace {

namespace ui = testkit::ui;
using options_test::EnvChanges;
using options_test::MicroStationKey;
using options_test::OptionsTest;
using options_test::SavedMsValue;
using options_test::ends_with_zero;

using OptionsStartUp = OptionsTest;

TEST_F(OptionsStartUp, ShowsTheStoredPathsAndTheDialogTexts) {
  std::unique_ptr<testkit::Process> p;
  HWND dlg = start_dialog(p);
  ASSERT_NE(dlg, nullptr);
  // The expected paths are the first five parameter lines, in the order of the fields 100 to 140.
  EXPECT_EQ(ui::item_text(dlg, 100), exe_dir());
  EXPECT_EQ(ui::item_text(dlg, 110), resource_dir());
  EXPECT_EQ(ui::item_text(dlg, 120), refdata_dir());
  EXPECT_EQ(ui::item_text(dlg, 130), gpr_dir());
  EXPECT_EQ(ui::item_text(dlg, 140), proj_dir());
  EXPECT_TRUE(ui::is_checked(dlg, 1010));
  EXPECT_FALSE(ui::is_checked(dlg, 1011));
  EXPECT_FALSE(ui::is_checked(dlg, 1012));
  for (int id : {101, 111, 121, 131, 141}) EXPECT_EQ(ui::item_text(dlg, id), "Browse....");
  EXPECT_EQ(ui::item_text(dlg, 1010), "English");
  EXPECT_EQ(ui::item_text(dlg, 1011), "French");
  EXPECT_EQ(ui::item_text(dlg, 1012), "German");
  EXPECT_EQ(ui::item_text(dlg, IDOK), "&OK");
  EXPECT_FALSE(testkit::save_screenshot(dlg, "options-dialog-filled").empty());
  ASSERT_TRUE(ui::click_item(dlg, IDCANCEL));
  ASSERT_TRUE(ends_with_zero(*p));
}

TEST_F(OptionsStartUp, TheGreatestVersionByBytesGivesTheFolderStoredAsMs) {
  struct Case {
    const char* versions[2];
    const char* path_names[2];
    bool in_second_key;
    const char* stored;
  } cases[] = {
      {{"10.0", "5.0"}, {"C:\\ten\\ustation.exe", "D:\\cad\\ustation\\"}, false, "D:\\cad\\ustation"},
      {{"5.0", nullptr}, {"D:\\cad\\ustation", nullptr}, false, "D:\\cad"},
      {{"7.1", nullptr}, {"E:\\norvane\\ms\\", nullptr}, true, "E:\\norvane\\ms"},
  };
  for (const Case& c : cases) {
    microstation_.reset();
    // Clears both keys in both views, so that no version but this case's own can be found.
    options_test::remove_microstation_keys();
    // The first key without a subkey: its absence of versions sends the search on.
    MicroStationKey first(options_test::kBentleyKey);
    // The second key is created just for the case that needs it; the optional removes it again at
    // the end of the round.
    std::optional<MicroStationKey> second;
    MicroStationKey* holder = &first;
    if (c.in_second_key) holder = &second.emplace(options_test::kNorvaneKey);
    for (int i = 0; i < 2 && c.versions[i]; ++i) holder->add_version(c.versions[i], c.path_names[i]);

    // The previous round left its own MS value behind; without this a run that stores nothing
    // could be judged by it.
    SavedMsValue::remove();
    auto ms = ms_after_cancel();
    ASSERT_TRUE(ms.has_value()) << c.stored;
    EXPECT_EQ(ms->first, c.stored);
    // The stored type differs from that of PathName, which add_version writes as REG_SZ.
    EXPECT_EQ(ms->second, static_cast<DWORD>(REG_EXPAND_SZ));
  }
}

TEST_F(OptionsStartUp, AnInstallKeyInThe32BitViewCountsToo) {
  microstation_.reset();
  options_test::remove_microstation_keys();
  // The fixture's key in the 64-bit view is gone by now, so a stored folder can only come from the
  // 32-bit view.
  MicroStationKey wow(options_test::kBentleyKey, KEY_WOW64_32KEY);
  wow.add_version("8.5", "F:\\wow\\ustation\\ustation.exe");
  auto ms = ms_after_cancel();
  ASSERT_TRUE(ms.has_value());
  EXPECT_EQ(ms->first, "F:\\wow\\ustation");
}

TEST_F(OptionsStartUp, WithoutMicroStationItAsksAndNoEndsWithNothingWritten) {
  microstation_.reset();
  options_test::remove_microstation_keys();
  // Taken before the program starts, so that any write during start-up shows as a difference.
  auto before = ws_.read_params();
  // Uses start and not start_dialog, which would wait for a filled dialog while the question is
  // still open.
  auto p = start();
  auto box = ui::wait_message_box(p->pid(), "Environment variable problem");
  ASSERT_TRUE(box.has_value());
  EXPECT_EQ(box->text,
            "Warning! The Microstation product registry information is missing from this "
            "machine.  Microstation is a required product for P&ID, this problem may indicate "
            "that the product is not loaded.  Do you wish to continue?");
  EXPECT_EQ(box->button_texts(), "Yes|No");
  EXPECT_EQ(box->icon, ui::Icon::none);
  ASSERT_TRUE(ui::answer(*box, IDNO));
  ASSERT_TRUE(ends_with_zero(*p));
  expect_nothing_stored(before);
  // The fixture removed MS before the run, so a value found here would have been written by
  // options.
  EXPECT_FALSE(SavedMsValue::current().has_value()) << "nothing is stored as MS";
}

TEST_F(OptionsStartUp, YesToTheMissingMicroStationGoesOn) {
  microstation_.reset();
  options_test::remove_microstation_keys();
  auto p = start();
  auto box = ui::wait_message_box(p->pid(), "Environment variable problem");
  ASSERT_TRUE(box.has_value());
  ASSERT_TRUE(ui::answer(*box, IDYES));
  HWND dlg = ui::wait_window(p->pid(), options_test::kCaption, ui::kDefaultTimeout, "#32770");
  ASSERT_NE(dlg, nullptr);
  // The field is polled because the window can be found before its fields have been filled.
  ASSERT_TRUE(testkit::wait_until([&] { return ui::item_text(dlg, 100) == exe_dir(); }, 10000));
  ASSERT_TRUE(ui::click_item(dlg, IDCANCEL));
  ASSERT_TRUE(ends_with_zero(*p));
}

TEST_F(OptionsStartUp, TheChangeIsAnnouncedAndAHungWindowDoesNotHoldTheDialog) {
  // Both windows must exist before options starts, since a broadcast reaches the windows present
  // when it is sent. A sender that waited without limit for the hung one would not get to fill the
  // dialog.
  options_test::RecordingWindow recorder;
  options_test::HungWindow hung;
  std::unique_ptr<testkit::Process> p;
  HWND dlg = start_dialog(p);
  ASSERT_NE(dlg, nullptr) << "a hung window kept the dialog from filling";
  ASSERT_TRUE(testkit::wait_until([&] { return !recorder.received().empty(); }, 10000));
  auto received = recorder.received();
  // Exactly one announcement is expected up to here; a second one would mean that start-up
  // announces the change twice.
  ASSERT_EQ(received.size(), 1u);
  // A zero word parameter with the text "Environment" is the Windows convention for saying that
  // environment variables have changed.
  EXPECT_EQ(received[0].first, 0u);
  EXPECT_EQ(received[0].second, "Environment");

  ASSERT_TRUE(ui::click_item(dlg, IDOK));
  // OK broadcasts again and meets the hung window once more, so this wait gets twice the default
  // 15 seconds.
  ASSERT_TRUE(ends_with_zero(*p, 30000));
  received = recorder.received();
  ASSERT_EQ(received.size(), 2u) << "OK announces the change once more";
  EXPECT_EQ(received[1].second, "Environment");
}

// The variables that qarn2dini.bat sets, compared with what options is about
// to store: only another value asks.
TEST_F(OptionsStartUp, ConflictingVariablesAsk) {
  // One trailing backslash and the case of the language make no difference, so exe_dir() with "\"
  // and "ENGLISH" against the stored "english" ask nothing. Two trailing backslashes count as
  // another value and do ask.
  struct Case {
    EnvChanges env;
    const char* asked;  // null: no question
  } cases[] = {
      {{}, nullptr},
      {{{"APP_BIN", exe_dir()}}, nullptr},
      {{{"APP_BIN", exe_dir() + "\\"}}, nullptr},  // as qarn2dini.bat sets it
      {{{"RefPath", refdata_dir() + "\\"}, {"PRO_DD_QARNNUC", resource_dir()}}, nullptr},
      {{{"QARN_LANGUAGE", "ENGLISH"}}, nullptr},
      {{{"LANGUAGE", "de_DE:de"}}, nullptr},  // the Unix locale is none of ours
      {{{"APP_BIN", "C:\\elsewhere"}}, "APP_BIN"},
      {{{"PRO_DD_QARNNUC", resource_dir() + "\\\\"}}, "PRO_DD_QARNNUC"},
      {{{"RefPath", "x"}}, "RefPath"},
      {{{"QARN_LANGUAGE", "french"}}, "QARN_LANGUAGE"},
  };
  for (const Case& c : cases) {
    auto before = ws_.read_params();
    if (!c.asked) {
      std::unique_ptr<testkit::Process> p;
      HWND dlg = start_dialog(p, c.env);
      ASSERT_NE(dlg, nullptr);
      // A message box disables its owner window, so an enabled dialog means that no question is
      // open on it. The loop after this also looks for a box without that owner.
      EXPECT_TRUE(ui::is_enabled(dlg)) << "a question holds the dialog";
      for (HWND w : ui::top_windows(p->pid())) EXPECT_FALSE(ui::looks_like_message_box(w));
      ASSERT_TRUE(ui::click_item(dlg, IDCANCEL));
      ASSERT_TRUE(ends_with_zero(*p));
      continue;
    }
    auto p = start(c.env);
    auto box = ui::wait_message_box(p->pid(), "Environment variable problem");
    ASSERT_TRUE(box.has_value()) << c.asked;
    EXPECT_EQ(box->text, std::string("Warning! Potential conflict with existing ") + c.asked +
                             " environment variable.  Do you wish to continue?");
    EXPECT_EQ(box->button_texts(), "Yes|No");
    EXPECT_EQ(box->icon, ui::Icon::none);
    // No must end the program with exit code 0 and leave both files as they were, just as it does
    // when MicroStation is missing.
    ASSERT_TRUE(ui::answer(*box, IDNO));
    ASSERT_TRUE(ends_with_zero(*p)) << c.asked;
    expect_nothing_stored(before);
  }
}

TEST_F(OptionsStartUp, YesToAConflictShowsTheDialog) {
  auto p = start({{"APP_BIN", "C:\\elsewhere"}, {"RefPath", "other"}});
  // Each conflict has its own question, and they come in this order, APP_BIN before RefPath; the
  // dialog is usable after both have been answered with Yes.
  for (const char* name : {"APP_BIN", "RefPath"}) {
    auto box = ui::wait_message_box(p->pid(), "Environment variable problem");
    ASSERT_TRUE(box.has_value()) << name;
    EXPECT_NE(box->text.find(name), std::string::npos) << box->text;
    ASSERT_TRUE(ui::answer(*box, IDYES));
  }
  HWND dlg = ui::wait_window(p->pid(), options_test::kCaption, ui::kDefaultTimeout, "#32770");
  ASSERT_NE(dlg, nullptr);
  // Field 140 holds the last of the five paths, so its text is a sign that the filling got through
  // to the end.
  ASSERT_TRUE(testkit::wait_until([&] { return ui::item_text(dlg, 140) == proj_dir(); }, 10000));
  ASSERT_TRUE(ui::click_item(dlg, IDCANCEL));
  ASSERT_TRUE(ends_with_zero(*p));
}

TEST_F(OptionsStartUp, TheStoredLanguageChecksItsRadio) {
  struct Case {
    const char* stored;
    // Case does not matter, so "GERMAN" checks 1012; an unknown name such as "klingon" and an
    // empty line both fall back to English, 1010.
    int radio;
  } cases[] = {{"GERMAN", 1012}, {"French", 1011}, {"english", 1010}, {"klingon", 1010}, {"", 1010}};
  for (const Case& c : cases) {
    auto lines = params();
    lines[5] = c.stored;
    ws_.write_params(lines);
    std::unique_ptr<testkit::Process> p;
    // The variable gets the same text as the stored language, so the two agree and no conflict
    // question holds the dialog.
    HWND dlg = start_dialog(p, {{"QARN_LANGUAGE", c.stored}});
    ASSERT_NE(dlg, nullptr);
    // Looks at all three radios, so a second one left checked fails the test too.
    for (int radio : {1010, 1011, 1012}) {
      EXPECT_EQ(ui::is_checked(dlg, radio), radio == c.radio) << c.stored << " " << radio;
    }
    ASSERT_TRUE(ui::click_item(dlg, IDCANCEL));
    ASSERT_TRUE(ends_with_zero(*p));
  }
}

TEST_F(OptionsStartUp, AProjAddrAndProjFileLocationShowsInItsField) {
  std::unique_ptr<testkit::Process> p;
  // The parameters still name proj_dir(), so this also shows that the two variables win over the
  // stored path. They are joined with a colon: "server" and "/usr/proj" give "server:/usr/proj".
  HWND dlg = start_dialog(p, {{"PROJ_ADDR", "server"}, {"PROJ_FILE", "/usr/proj"}});
  ASSERT_NE(dlg, nullptr);
  EXPECT_EQ(ui::item_text(dlg, 140), "server:/usr/proj");
  ASSERT_TRUE(ui::click_item(dlg, IDCANCEL));
  ASSERT_TRUE(ends_with_zero(*p));
}

}  // namespace
