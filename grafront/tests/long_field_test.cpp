// A typed design file longer than its 255-character slot: refused with a box
// naming the field, never cut to a name that does not exist.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "grafront_run.h"
#include "grafront/grafront_ids.h"
#include "testkit/field_refusal.h"
#include "testkit/files.h"
#include "testkit/uidriver.h"

namespace {

namespace ui = testkit::ui;
using grafront_test::GraFrontTest;
using grafront_test::ends_with;

using GraFrontLongField = GraFrontTest;

TEST_F(GraFrontLongField, ADesignFileOverItsLimitIsRefusedNotCut) {
  const std::string prefix = design_dir() + "\\";
  const std::string design = prefix + std::string(328 - prefix.size() - 4, 'd') + ".dgn";
  ASSERT_EQ(design.size(), 328u);
  auto before = ws_.read_params();
  std::unique_ptr<testkit::Process> p;
  HWND dlg = start_dialog(p);
  ASSERT_NE(dlg, nullptr);
  ui::set_item_text(dlg, IDC_DESIGN_FILE, design);
  ASSERT_TRUE(testkit::ok_refuses_long_field(p->pid(), dlg, IDC_DESIGN_FILE, "design file"));
  EXPECT_EQ(ws_.read_params(), before) << "ntparams.dat is unchanged";
  expect_nothing_launched();
  ASSERT_TRUE(ui::click_item(dlg, IDCANCEL));
  ASSERT_TRUE(ends_with(*p, 0));
  expect_nothing_launched();
}

}  // namespace
