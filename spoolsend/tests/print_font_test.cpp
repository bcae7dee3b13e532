#include <windows.h>
#include <commdlg.h>
#include <dlgs.h>
#include <gtest/gtest.h>
#include <thread>
#include "spoolsend/print_font.h"
#include "spoolsend/tests/print_queue.h"
#include "testkit/paths.h"
#include "testkit/uidriver.h"
namespace ui = testkit::ui;

TEST(Explore, FontDialog) {
  spoolsend_test::PrintQueue q("qarn-explore", testkit::fresh_dir() + "\\jobs");
  ASSERT_TRUE(q.ok());
  HDC dc = CreateDCA("WINSPOOL", q.name().c_str(), nullptr, nullptr);
  ASSERT_NE(dc, nullptr);
  LOGFONTA lf{};
  CHOOSEFONTA cf{};
  cf.lStructSize = sizeof cf; cf.hDC = dc; cf.lpLogFont = &lf; cf.Flags = CF_SCREENFONTS | CF_PRINTERFONTS;
  BOOL result = FALSE;
  std::thread t([&] { result = ChooseFontA(&cf); });
  HWND dlg = ui::wait_window(GetCurrentProcessId(), "Font", 10000, "#32770");
  ASSERT_NE(dlg, nullptr);
  auto fonts = ui::combo_items(ui::item(dlg, cmb1));
  for (size_t i = 0; i < fonts.size(); ++i)
    printf("font %zu %s data %lx\n", i, fonts[i].c_str(), (long)SendMessageA(ui::item(dlg, cmb1), CB_GETITEMDATA, i, 0));
  for (auto& s : ui::combo_items(ui::item(dlg, cmb3))) printf("size %s\n", s.c_str());
  for (HWND c : ui::children(dlg)) printf("child %d %s '%s'\n", GetDlgCtrlID(c), ui::class_name(c).c_str(), ui::text(c).c_str());
  int idx = -1;
  for (size_t i = 0; i < fonts.size(); ++i) if (fonts[i] == "Courier") idx = i;
  if (idx >= 0) ui::combo_select(ui::item(dlg, cmb1), idx);
  Sleep(300);
  ui::set_text(ui::item(dlg, cmb3), "11.5");
  Sleep(300);
  ui::click_item(dlg, IDOK);
  t.join();
  printf("result %d type %x points %d height %ld face %s\n", result, cf.nFontType, cf.iPointSize, lf.lfHeight, lf.lfFaceName);
  DeleteDC(dc);
}
