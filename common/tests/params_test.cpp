// load_params and save_params against a test workstation: the fourteen slots,
// the lines' edge cases, the PROJ_ADDR/PROJ_FILE override and the bin directory.
#include <windows.h>

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "common/front_end_state.h"
#include "common/params.h"
#include "testkit/files.h"
#include "testkit/workstation.h"

namespace {

// Returns owned copies of the texts held in the global front_end, so a result stays comparable
// after a later load or set_slot.
std::vector<std::string> slots() {
  std::vector<std::string> out;
  for (const auto& s : front_end.params) out.emplace_back(slot_text(s));
  return out;
}

// The workstation is built anew for each test, before SetUp runs. Both variables are removed first
// because load_params reads them, and a value left by the environment or an earlier test would
// replace the slot read from the file.
class Params : public ::testing::Test {
 protected:
  void SetUp() override {
    SetEnvironmentVariableA("PROJ_ADDR", nullptr);
    SetEnvironmentVariableA("PROJ_FILE", nullptr);
  }
  testkit::Workstation ws_;
};

TEST_F(Params, FourteenSlotsRoundTripWithCrLfLines) {
  // Empty entries stand between the filled ones and at the end, so a blank line that was skipped
  // or dropped would shift or lose a slot and fail the comparison.
  std::vector<std::string> lines = {"c:\\exe", "", "c:\\ref", "", "",  "french", "P1",
                                    "",        "", "r9",      "", "", "gpr",   ""};
  ws_.write_params(lines);
  ASSERT_EQ(load_params(), 1);
  EXPECT_EQ(std::string(front_end.bin_dir.data()), ws_.bin());
  EXPECT_EQ(slots(), lines);

  // One slot is changed in memory only; the saved file must then hold all fourteen, with an empty
  // slot written as a bare CR LF and a line end after the last one too.
  set_slot(front_end.params[PARAM_PROJECT], "P2");
  ASSERT_EQ(save_params(), 1);
  lines[PARAM_PROJECT] = "P2";
  std::string expected;
  for (const auto& l : lines) expected += l + "\r\n";
  EXPECT_EQ(testkit::read_file(ws_.bin_file("ntparams.dat")), expected);

  // Clearing the slots makes the second load prove itself: the values can then come only from the
  // file just written.
  front_end.params = {};
  ASSERT_EQ(load_params(), 1);
  EXPECT_EQ(slots(), lines);
}

TEST_F(Params, LastLineWithoutLineEndAndLongLines) {
  // A slot takes 255 characters, and the rest of a longer line goes on into the next slot. This
  // 256-character line therefore fills slot 0 with 255 a's and slot 1 with "b". The second line
  // has exactly 255 characters and uses one slot, with no empty one after it.
  std::string s256 = std::string(255, 'a') + "b";
  testkit::write_file(ws_.bin_file("ntparams.dat"),
                      s256 + "\r\n" + std::string(255, 'c') + "\r\nlast line");
  ASSERT_EQ(load_params(), 1);
  auto s = slots();
  EXPECT_EQ(s[0], std::string(255, 'a'));
  EXPECT_EQ(s[1], "b");
  EXPECT_EQ(s[2], std::string(255, 'c'));
  EXPECT_EQ(s[3], "last line");
  EXPECT_EQ(s[4], "") << "slots beyond the file stay empty";
}

TEST_F(Params, ProjAddrAndProjFileReplaceTheProjectListLocation) {
  auto lines = testkit::Workstation::sample_params();
  lines[PARAM_PROJ_FILE_DIR] = "from_file";
  ws_.write_params(lines);
  // Both variables must be set to replace the file's value. A file part starting with "/" is
  // joined as addr:file, the others here as \\addr\file. The result may have 255 characters:
  // "\\server\" is 9, so 246 more fit and 247 do not; "server:/" is 8, so 247 more fit and 248 do
  // not.
  struct Case {
    std::optional<std::string> addr, file;
    std::string slot4;
  } cases[] = {
      {"server", "/usr/proj", "server:/usr/proj"},
      {"server", "data\\proj", "\\\\server\\data\\proj"},
      {"server", std::nullopt, "from_file"},
      {std::nullopt, "/usr/proj", "from_file"},
      {"server", std::string(246, 'f'), "\\\\server\\" + std::string(246, 'f')},  // 255
      {"server", std::string(247, 'f'), "from_file"},                            // 256
      {"server", "/" + std::string(247, 'f'), "server:/" + std::string(247, 'f')},
      {"server", "/" + std::string(248, 'f'), "from_file"},
  };
  // Both variables are set or removed on each pass, so no case inherits a value from the one
  // before it.
  for (const auto& c : cases) {
    SetEnvironmentVariableA("PROJ_ADDR", c.addr ? c.addr->c_str() : nullptr);
    SetEnvironmentVariableA("PROJ_FILE", c.file ? c.file->c_str() : nullptr);
    ASSERT_EQ(load_params(), 1);
    EXPECT_EQ(slots()[PARAM_PROJ_FILE_DIR], c.slot4)
        << (c.addr ? *c.addr : "(unset)") << " " << (c.file ? *c.file : "(unset)");
  }
  // The built location is what an OK then stores in line 5.
  SetEnvironmentVariableA("PROJ_ADDR", "server");
  SetEnvironmentVariableA("PROJ_FILE", "/usr/proj");
  ASSERT_EQ(load_params(), 1);
  ASSERT_EQ(save_params(), 1);
  EXPECT_EQ(ws_.read_params()[PARAM_PROJ_FILE_DIR], "server:/usr/proj");
}

// The root is used as a plain prefix: "...\product" gives "...\productbinnt", a sibling of product
// and not a folder inside it.
TEST_F(Params, ARootWithoutTrailingBackslashGetsBinntDirectly) {
  std::string root = ws_.dir() + "\\product";
  testkit::make_dirs(root + "binnt");
  testkit::write_file(root + "binnt\\ntparams.dat", "found here\r\n");
  ws_.set_product_root(root);
  ASSERT_EQ(load_params(), 1);
  EXPECT_EQ(std::string(front_end.bin_dir.data()), root + "binnt");
  EXPECT_EQ(slots()[0], "found here");
}

}  // namespace
