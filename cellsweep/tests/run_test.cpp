// Complete runs of cellsweep.exe against the test MicroStation: what
// MicroStation receives, the log byte for byte, and where the product, the log
// and MicroStation are found.
#include <gtest/gtest.h>

#include "channel.h"
#include "element_bytes.h"
#include "sweep_harness.h"
#include "testkit/files.h"
#include "testkit/registry.h"

namespace sweep_test {
namespace {

// A complete run: exit 0, no box, every key-in received as its element bytes,
// and the log of the libraries after the Running line of the tail.
void expect_complete_run(const Outcome& out, const std::string& tail,
                         const std::vector<std::string>& libraries, const std::string& ustation_dir,
                         const std::string& log) {
  EXPECT_EQ(out.exit_code, 0u);
  EXPECT_TRUE(out.boxes.empty()) << out.boxes.front().info.text;
  Record rec = SweepBench::record(ustation_dir);
  std::vector<std::string> keyins = sweep_keyins(libraries);
  EXPECT_EQ(rec.element_texts(), keyins);
  std::vector<std::string> raw;
  for (const auto& k : keyins) {
    raw.push_back(microstation_channel::to_hex(expected_keyin_element(k)));
  }
  EXPECT_EQ(rec.element_raw(), raw);
  EXPECT_EQ(rec.value("terminate"), "option=0");

  std::string stamp = running_stamp(log, tail);
  EXPECT_TRUE(stamp_within(stamp, out.started, out.ended)) << "stamp: " << stamp;
  EXPECT_EQ(log, running_line(tail, stamp) + sweep_lines(libraries));
}

TEST(Sweep, EveryLibraryOfTheDirectoryIsAttachedAndCompressed) {
  SweepBench bench;
  // Names of odd and even key-in length, a directory that ends in .cel, a name
  // that is only the extension and a file of another kind.
  SweepBench::add_entries(bench.cells(),
                          {"alpha.cel", "bb.cel", "valves.cel", "x.cel\\", ".cel", "notes.txt"});
  SweepBench::place_ustation(bench.cells());
  std::vector<std::string> libraries = bench.listed_libraries();
  ASSERT_EQ(libraries.size(), 4u);

  // The log of an earlier run is emptied.
  testkit::write_file(bench.tmp() + "\\cellsweep.log", std::string(5000, '#'));
  std::string tail = bench.cells() + " second  word";
  auto options = bench.options();
  options.env.push_back({"USTATION_PROBE", "inherited"});
  Outcome out = bench.run(tail, options);
  expect_complete_run(out, tail, libraries, bench.cells(), out.log);

  // How MicroStation was started and what it was asked to open.
  Record rec = SweepBench::record(bench.cells());
  EXPECT_EQ(rec.value("start"),
            bench.cells() + "\\ustation.exe -microcsl cellsweep.exe " + bench.seed());
  EXPECT_EQ(rec.value("cwd"), bench.cells());
  EXPECT_EQ(rec.value("probe"), "inherited");
  EXPECT_EQ(rec.value("tcbkey"), std::to_string(out.pid));
  // Two elements as bytes on the channel: words, type 1000, length, text.
  std::vector<std::string> received = rec.element_raw();
  ASSERT_EQ(received.size(), 9u);
  EXPECT_EQ(received[1], "0a00e8031000636f6d7072657373206c696272617279");  // compress library
  EXPECT_EQ(received[8], "0400e803040052433d20");                          // "RC= "
  EXPECT_EQ(rec.value("init"), "task=cellsweep.exe design=" + bench.seed() +
                                   " library=" + libraries[0] + " options=0,2,1,0,0");
}

TEST(Sweep, TwentyLibrariesAreTheMost) {
  SweepBench bench;
  std::vector<std::string> names;
  for (int i = 1; i <= 20; ++i) names.push_back("lib" + std::to_string(i) + ".cel");
  SweepBench::add_entries(bench.cells(), names);
  SweepBench::place_ustation(bench.cells());
  std::vector<std::string> libraries = bench.listed_libraries();
  ASSERT_EQ(libraries.size(), 20u);
  Outcome out = bench.run(bench.cells());
  expect_complete_run(out, bench.cells(), libraries, bench.cells(), out.log);
}

TEST(Sweep, LibraryPathOfTheLongestLengthIsLoggedInFull) {
  SweepBench bench;
  size_t name_length = 228 - bench.cells().size() - 1;
  ASSERT_GT(name_length, 5u);
  std::string name = std::string(name_length - 4, 'n') + ".cel";
  SweepBench::add_entries(bench.cells(), {name});
  SweepBench::place_ustation(bench.cells());
  std::string library = bench.cells() + "\\" + name;
  ASSERT_EQ(library.size(), 228u);
  Outcome out = bench.run(bench.cells());
  expect_complete_run(out, bench.cells(), {library}, bench.cells(), out.log);
}

TEST(Sweep, WithoutALogFileTheLinesGoToStandardError) {
  // TMP unset, or naming a directory that is not there.
  for (bool unset : {true, false}) {
    SCOPED_TRACE(unset ? "TMP unset" : "TMP missing");
    SweepBench bench;
    SweepBench::add_entries(bench.cells(), {"one.cel"});
    SweepBench::place_ustation(bench.cells());
    auto options = bench.options();
    options.env.push_back(
        {"TMP", unset ? std::nullopt : std::optional<std::string>(bench.dir() + "\\gone")});
    options.stderr_file = bench.dir() + "\\stderr.txt";
    Outcome out = bench.run(bench.cells(), options);
    EXPECT_TRUE(out.log.empty());
    EXPECT_FALSE(testkit::file_exists(bench.cells() + "\\cellsweep.log"));
    expect_complete_run(out, bench.cells(), bench.listed_libraries(), bench.cells(),
                        out.stderr_text);
  }
}

TEST(Sweep, ProductRootFromEitherKeyWithOrWithoutTrailingBackslash) {
  struct Case {
    const char* name;
    const char* key;
    bool trailing_backslash;
    bool in_32bit_view = false;  // as a 32-bit setup registers it
  };
  const Case cases[] = {
      {"current version", "CurrentVersion", true},
      {"fallback", "05.00", true},
      {"no trailing backslash", "CurrentVersion", false},
      {"current version in the 32-bit view", "CurrentVersion", true, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SweepBench bench;
    SweepBench::add_entries(bench.cells(), {"a.cel"});
    SweepBench::place_ustation(bench.cells());
    std::string root = bench.workstation().root();
    if (!c.trailing_backslash) root.pop_back();
    bench.workstation().remove_product_key();
    if (c.in_32bit_view) {
      bench.workstation().set_product_root_in_32bit_view(root);
    } else {
      ASSERT_TRUE(testkit::set_reg_string(HKEY_LOCAL_MACHINE,
                                          std::string(testkit::kProductTree) + "\\" + c.key,
                                          "PathName", root));
    }
    Outcome out = bench.run(bench.cells());
    expect_complete_run(out, bench.cells(), bench.listed_libraries(), bench.cells(), out.log);
    EXPECT_EQ(SweepBench::record(bench.cells()).value("start"),
              bench.cells() + "\\ustation.exe -microcsl cellsweep.exe " + bench.seed());
  }
}

TEST(Sweep, CurrentVersionKeyComesBeforeTheFallback) {
  SweepBench bench;
  SweepBench::add_entries(bench.cells(), {"a.cel"});
  SweepBench::place_ustation(bench.cells());
  ASSERT_TRUE(testkit::set_reg_string(HKEY_LOCAL_MACHINE,
                                      std::string(testkit::kProductTree) + "\\05.00", "PathName",
                                      bench.dir() + "\\elsewhere\\"));
  Outcome out = bench.run(bench.cells());
  EXPECT_EQ(out.exit_code, 0u);
  EXPECT_NE(SweepBench::record(bench.cells()).value("init").find("design=" + bench.seed() + " "),
            std::string::npos);
}

}  // namespace
}  // namespace sweep_test
