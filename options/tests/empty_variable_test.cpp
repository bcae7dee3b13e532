// A variable that qarn2dini.bat compares, set to the empty string: the batch
// file takes it as not set, so options asks no conflict question.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "options_run.h"
#include "testkit/uidriver.h"

namespace {

namespace ui = testkit::ui;
using options_test::OptionsTest;
using options_test::ends_with_zero;

using OptionsEmptyVariable = OptionsTest;

TEST_F(OptionsEmptyVariable, AsksNoQuestion) {
  for (const char* name : {"APP_BIN", "PRO_DD_QARNNUC", "RefPath", "QARN_LANGUAGE"}) {
    SCOPED_TRACE(name);
    std::unique_ptr<testkit::Process> p;
    HWND dlg = start_dialog(p, {{name, std::string()}});
    ASSERT_NE(dlg, nullptr);
    EXPECT_TRUE(ui::is_enabled(dlg)) << "a question holds the dialog";
    for (HWND w : ui::top_windows(p->pid())) EXPECT_FALSE(ui::looks_like_message_box(w));
    ASSERT_TRUE(ui::click_item(dlg, IDCANCEL));
    ASSERT_TRUE(ends_with_zero(*p));
  }
}

}  // namespace
