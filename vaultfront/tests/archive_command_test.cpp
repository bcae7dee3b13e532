// The archive driver's call: the location as node and path, the dashes for
// empty values and the command's format.
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "common/param_table.h"
#include "common/path_spec.h"
#include "vaultfront/archive_command.h"
#include "vaultfront/archive_location.h"

namespace {

// Stands in as the computer name, so the expected nodes do not depend on the machine running the
// tests.
constexpr char kComputer[] = "THISPC";

struct Split {
  LocationCheck check;
  std::string node;
  std::string path;
};

// Fills both buffers with 'x' before the call, so the texts read back are right only if the
// function has terminated both, on refusal as well as success.
Split split(const std::string& location) {
  std::array<char, NODE_NAME_SIZE> node;
  std::array<char, PARAM_SIZE> path;
  node.fill('x');
  path.fill('x');
  Split s{split_archive_location(location.c_str(), kComputer, node, path), {}, {}};
  s.node = node.data();
  s.path = path.data();
  return s;
}

// Covers how the node is told from a drive: "c:" stays a path on this computer, while "ab:" is a
// node with an empty path. A share name stays whole in the path, but "\\server\d:\proj" yields the
// node server.
TEST(ArchiveLocation, NodeAndPathForTheDriver) {
  struct Case {
    const char* location;
    const char* node;
    const char* path;
  } cases[] = {
      {"server:/usr/proj", "server", "/usr/proj/"},
      {"server:/usr/proj/", "server", "/usr/proj/"},
      {"c:\\projects", kComputer, "c:\\projects\\"},
      {"c:\\projects\\", kComputer, "c:\\projects\\"},
      {"c:", kComputer, "c:\\"},
      {"\\projects", kComputer, "\\projects\\"},
      {"\\\\server\\share\\proj", kComputer, "\\\\server\\share\\proj\\"},
      {"\\\\server\\d:\\proj", "server", "d:\\proj\\"},
      {"ab:", "ab", "\\"},
      {"server:data", "server", "data\\"},
  };
  for (const auto& c : cases) {
    Split s = split(c.location);
    EXPECT_EQ(s.check, LocationCheck::ok) << c.location;
    EXPECT_EQ(s.node, c.node) << c.location;
    EXPECT_EQ(s.path, c.path) << c.location;
  }
}

// Separates the three reasons for refusal and pins the length limits on both sides. A spec of 256
// characters is malformed, one of 255 splits but has no room for its separator, and one of 254
// fits.
TEST(ArchiveLocation, RefusedLocationsLeaveBothEmpty) {
  struct Case {
    std::string location;
    LocationCheck check;
  } cases[] = {
      {"", LocationCheck::not_defined},
      {" c:\\projects", LocationCheck::not_defined},
      {"/usr/proj", LocationCheck::malformed},
      {"c:projects", LocationCheck::malformed},
      {"\\1dir", LocationCheck::malformed},
      {"c:\\" + std::string(253, 'p'), LocationCheck::malformed},  // a path spec of 256
      {"c:\\" + std::string(252, 'p'), LocationCheck::too_long},   // 255, and its separator
      {"\\" + std::string(254, 'p'), LocationCheck::too_long},   // 255, and its separator
  };
  for (const auto& c : cases) {
    Split s = split(c.location);
    EXPECT_EQ(s.check, c.check) << c.location;
    EXPECT_EQ(s.node, "") << c.location;
    EXPECT_EQ(s.path, "") << c.location;
  }
  // The longest that fit: 254 characters and the separator.
  for (std::string location : {"c:\\" + std::string(251, 'p'), "\\" + std::string(253, 'p')}) {
    // Both locations have 254 characters: 3 + 251 and 1 + 253.
    Split longest = split(location);
    EXPECT_EQ(longest.check, LocationCheck::ok);
    EXPECT_EQ(longest.path.size(), 255u);
  }
  // The limit on the path applies after the node is taken off: this spec has 255 characters, but
  // its path has 252 and becomes 253 with the separator.
  Split on_node = split("nd:" + std::string(252, 'p'));
  EXPECT_EQ(on_node.check, LocationCheck::ok);
  EXPECT_EQ(on_node.path, std::string(252, 'p') + "\\");
}

// The resource path starts with a blank but has text after it, which shows that the first
// character alone decides.
TEST(ArchiveCommand, EmptyPathsAndLanguageBecomeDashesTheProjectStays) {
  ParamTable params{};
  set_slot(params[PARAM_EXE_PATH], "");
  set_slot(params[PARAM_RESOURCE_PATH], " c:\\blank-led");
  set_slot(params[PARAM_LANGUAGE], "");
  set_slot(params[PARAM_PROJECT], "");
  set_slot(params[PARAM_REFDATA_PATH], "");
  dash_blank_values(params);
  EXPECT_EQ(slot_text(params[PARAM_EXE_PATH]), "-");
  EXPECT_EQ(slot_text(params[PARAM_RESOURCE_PATH]), "-");
  EXPECT_EQ(slot_text(params[PARAM_LANGUAGE]), "-");
  EXPECT_EQ(slot_text(params[PARAM_PROJECT]), "") << "the last value keeps its place empty";
  EXPECT_EQ(slot_text(params[PARAM_REFDATA_PATH]), "") << "not part of the call";

  // A second pass over dashes and a real value must leave the real value alone.
  set_slot(params[PARAM_LANGUAGE], "french");
  dash_blank_values(params);
  EXPECT_EQ(slot_text(params[PARAM_LANGUAGE]), "french");
}

TEST(ArchiveCommand, TheDriversSixArguments) {
  std::array<char, 2048> out{};
  ArchiveValues v{"c:\\root\\binnt", "c:\\exe", "c:\\res", "english", "/usr/proj/", "server", "P1"};
  ASSERT_TRUE(format_archive_command(v, out));
  EXPECT_STREQ(out.data(),
               "c:\\root\\binnt\\archdrv.bat c:\\exe c:\\res english /usr/proj/ server P1");
  // The blank before the missing project remains, so the command ends with one.
  v.project = "";
  ASSERT_TRUE(format_archive_command(v, out));
  EXPECT_STREQ(out.data(), "c:\\root\\binnt\\archdrv.bat c:\\exe c:\\res english /usr/proj/ server ");

  // Together these two values have 2100 characters, more than the 2048 bytes of out. The buffer
  // still holds the previous command, so the empty result proves it was cleared.
  std::string long_path(1900, 'p'), long_resource(200, 'r');
  v.exe_path = long_path;
  v.resource_path = long_resource;
  EXPECT_FALSE(format_archive_command(v, out));
  EXPECT_STREQ(out.data(), "") << "a call that does not fit is not cut";
}

}  // namespace
