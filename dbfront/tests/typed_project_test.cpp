// The project as the user types it into the dialog: refused when over its
// 255-character limit rather than cut, and typed key by key past the field's
// width, since the field scrolls.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "dbfront_run.h"
#include "testkit/field_refusal.h"
#include "testkit/files.h"
#include "testkit/uidriver.h"

namespace {

namespace ui = testkit::ui;
using dbfront_test::DbFrontTest;
using dbfront_test::ends_with_zero;

using TypedProject = DbFrontTest;

TEST_F(TypedProject, AProjectOverItsLimitIsRefusedNotCut) {
  std::unique_ptr<testkit::Process> p;
  HWND dlg = start_dialog(p);
  ASSERT_NE(dlg, nullptr);
  const std::string project(256, 'p');
  ui::set_item_text(dlg, 100, project);
  ASSERT_TRUE(testkit::ok_refuses_long_field(p->pid(), dlg, 100, "project"));
  EXPECT_EQ(ws_.read_params()[6], "LASTPROJ") << "nothing is stored";
  expect_nothing_launched();

  // 255 characters fit.
  ui::set_item_text(dlg, 100, project.substr(1));
  ASSERT_TRUE(ui::click_item(dlg, IDOK));
  ASSERT_TRUE(testkit::wait_until([&] { return driver_done(); }, 15000));
  EXPECT_EQ(driver_args(), expected_args(project.substr(1)));
  ASSERT_TRUE(ends_with_zero(*p));
}

TEST_F(TypedProject, ALongProjectTypedKeyByKeyArrivesWhole) {
  std::unique_ptr<testkit::Process> p;
  HWND dlg = start_dialog(p);
  ASSERT_NE(dlg, nullptr);
  const std::string project = "ABCDEFGHIJKLMNOPQRST";
  ui::type_text(ui::item(dlg, 100), project);
  EXPECT_EQ(ui::item_text(dlg, 100), project) << "the field took every key";
  ASSERT_TRUE(ui::click_item(dlg, IDOK));
  ASSERT_TRUE(testkit::wait_until([&] { return driver_done(); }, 15000));
  EXPECT_EQ(driver_args(), expected_args(project));
  EXPECT_EQ(ws_.read_params()[6], project);
  ASSERT_TRUE(ends_with_zero(*p));
}

}  // namespace
