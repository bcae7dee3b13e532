// Registry values as setups write them: the product key in the 32-bit view
// only (a 32-bit setup on 64-bit Windows), and MicroStation's PathName at the
// full length that is read of it.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "options_run.h"
#include "testkit/uidriver.h"

namespace {

namespace ui = testkit::ui;
using options_test::MicroStationKey;
using options_test::OptionsTest;
using options_test::SavedMsValue;
using options_test::ends_with_zero;

using OptionsRegistryViews = OptionsTest;

TEST_F(OptionsRegistryViews, TheProductKeyInThe32BitViewOnlyFillsTheDialog) {
  ws_.set_product_root_in_32bit_view(ws_.root());
  std::unique_ptr<testkit::Process> p;
  HWND dlg = start_dialog(p);
  ASSERT_NE(dlg, nullptr);
  for (HWND w : ui::top_windows(p->pid())) EXPECT_FALSE(ui::looks_like_message_box(w));
  EXPECT_EQ(ui::item_text(dlg, 100), exe_dir());
  ASSERT_TRUE(ui::click_item(dlg, IDCANCEL));
  ASSERT_TRUE(ends_with_zero(*p));
}

TEST_F(OptionsRegistryViews, AMicroStationPathNameOf1255CharactersIsUsed) {
  // 1255 characters and the terminator: the whole 1256 bytes.
  const std::string folder = "D:\\" + std::string(1255 - 3 - 13, 'm');
  const std::string path_name = folder + "\\ustation.exe";
  ASSERT_EQ(path_name.size(), 1255u);
  microstation_.reset();
  options_test::remove_microstation_keys();
  MicroStationKey key(options_test::kBentleyKey);
  key.add_version("8.0", path_name);
  SavedMsValue::remove();
  auto ms = ms_after_cancel();
  ASSERT_TRUE(ms.has_value()) << "MS was not stored";
  EXPECT_EQ(ms->first, folder);
}

}  // namespace
