// A typed path longer than its 255-character slot: refused with a box naming
// the field, never cut to a path that names another place.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "options_run.h"
#include "testkit/field_refusal.h"
#include "testkit/uidriver.h"

namespace {

namespace ui = testkit::ui;
using options_test::OptionsTest;
using options_test::ends_with_zero;

using OptionsLongField = OptionsTest;

TEST_F(OptionsLongField, APathOverItsLimitIsRefusedNotCut) {
  struct Case {
    int edit;
    const char* named;
  } cases[] = {{100, "main executables path"}, {140, "database proj_file path"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.named);
    auto before = ws_.read_params();
    std::unique_ptr<testkit::Process> p;
    HWND dlg = start_dialog(p);
    ASSERT_NE(dlg, nullptr);
    const std::string typed = exe_dir() + "\\" + std::string(300, 'x');
    ui::set_item_text(dlg, c.edit, typed);
    ASSERT_TRUE(testkit::ok_refuses_long_field(p->pid(), dlg, c.edit, c.named));
    expect_nothing_stored(before);
    ASSERT_TRUE(ui::click_item(dlg, IDCANCEL));
    ASSERT_TRUE(ends_with_zero(*p));
    expect_nothing_stored(before);
  }
}

}  // namespace
