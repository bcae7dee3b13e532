// The command-line rules of spoolsend, on the host with the sanitizers: the
// help words, the three fields of "%s %s %[^\n]", the exact flags and the walk
// over the file names with an existence test of the test's own.
#include "spoolsend/command_line.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "spoolsend/message_texts.h"

namespace {

// The match is exact, so a single blank before or after the switch already defeats it. WinMain
// then scans "-h q f" as three fields and answers with the flag error instead of the usage box.
TEST(SpoolsendHelpSwitch, OnlyTheWholeTailCounts) {
  for (const char* tail : {"/h", "-h", "/?", "-?"}) EXPECT_TRUE(is_help_switch(tail)) << tail;
  for (const char* tail : {"", "-H", "/H", "-h ", " -h", "-h q f", "-help", "?", "h"}) {
    EXPECT_FALSE(is_help_switch(tail)) << tail;
  }
}

// One tail, the count the scan should return for it and the text expected in each field; fields
// that were not reached are expected empty.
struct ScanCase {
  const char* tail;
  int fields;
  const char* flag;
  const char* queue;
  const char* rest;
};

// Blanks before a field are skipped, but the rest keeps its own: "  -d\tQueue   f1  f2  " gives
// "f1  f2  ". Blanks after the queue alone do not make a third field, so "-a Queue   " counts 2
// and WinMain refuses it.
TEST(SpoolsendScanCommandTail, FieldsAsTheScanFormatFindsThem) {
  const ScanCase cases[] = {
      {"", 0, "", "", ""},
      {"   \t ", 0, "", "", ""},
      {"-a", 1, "-a", "", ""},
      {"-a Queue", 2, "-a", "Queue", ""},
      {"-a Queue   ", 2, "-a", "Queue", ""},
      {"-a Queue\n", 2, "-a", "Queue", ""},
      {"-a Queue f1", 3, "-a", "Queue", "f1"},
      {"  -d\tQueue   f1  f2  ", 3, "-d", "Queue", "f1  f2  "},
      // the blank of the format skips line ends too; the rest stops at one
      {"-a Queue\n\nf1 f2\nf3", 3, "-a", "Queue", "f1 f2"},
      {"-a Queue \r\n", 2, "-a", "Queue", ""},  // "\r" is white space as well
      {"-a Queue f1\r\n", 3, "-a", "Queue", "f1\r"},
  };
  for (const auto& c : cases) {
    // New for each case, so that a field the scan leaves alone cannot show the text of the case
    // before.
    CommandFields f;
    EXPECT_EQ(scan_command_tail(c.tail, f), c.fields) << c.tail;
    EXPECT_EQ(f.flag, c.flag) << c.tail;
    EXPECT_EQ(f.queue, c.queue) << c.tail;
    EXPECT_EQ(f.rest, c.rest) << c.tail;
  }
}

TEST(SpoolsendScanCommandTail, LongWordsStayWhole) {
  // A fixed-width scan would split a long flag into two fields; the words stay whole.
  std::string flag(300, 'x');
  // Longer than the 79 characters the refusal text allows: the scan passes such a queue on whole,
  // and WinMain checks its length before copying it.
  std::string queue(200, 'q');
  std::string rest(5000, 'r');
  std::string tail = "-" + flag + " " + queue + " " + rest;
  CommandFields f;
  ASSERT_EQ(scan_command_tail(tail, f), 3);
  EXPECT_EQ(f.flag.size(), flag.size() + 1);
  EXPECT_EQ(f.queue, queue);
  EXPECT_EQ(f.rest, rest);
}

// The result 0 means no mode, so no PrintMode may have that value. "-ax" and "-a-" would pass if
// only the first two characters were compared.
TEST(SpoolsendModeFromFlag, ExactLowerCaseFlagsOnly) {
  EXPECT_EQ(mode_from_flag("-a"), MODE_RAW);
  EXPECT_EQ(mode_from_flag("-p"), MODE_POSTSCRIPT);
  EXPECT_EQ(mode_from_flag("-f"), MODE_FONT_SELECT);
  EXPECT_EQ(mode_from_flag("-d"), MODE_QUEUE_DEFAULT);
  for (const char* flag : {"-A", "-P", "-F", "-D", "-ax", "-a-", "/a", "a", "-", "--a", "-h", ""}) {
    EXPECT_EQ(mode_from_flag(flag), 0) << flag;
  }
}

// Takes the place of WinMain's _access test. The callback receives just the name, so the set it
// looks in has to live outside the fixture.
std::set<std::string> existing;
bool exists_in_set(const char* name) { return existing.count(name) != 0; }

class SpoolsendCollectFileNames : public ::testing::Test {
 protected:
  // Some tests insert names into the shared set, so it is filled anew before each test.
  void SetUp() override { existing = {"a.txt", "b.txt", "dir", "c"}; }
  std::vector<std::string> names() const {
    std::vector<std::string> out;
    for (int i = 0; i < table.count; ++i) out.emplace_back(table[i]);
    return out;
  }
  FileNameTable table;
};

// The table follows the order of the words, not the sorted order of the set.
TEST_F(SpoolsendCollectFileNames, EachExistingWordOnceInOrder) {
  EXPECT_EQ(collect_file_names("b.txt   a.txt\t\tdir  ", table, exists_in_set), FileListResult::ok);
  EXPECT_EQ(names(), (std::vector<std::string>{"b.txt", "a.txt", "dir"}));
}

TEST_F(SpoolsendCollectFileNames, WordsThatNameNothingAreDropped) {
  EXPECT_EQ(collect_file_names("missing a.txt nothing c gone", table, exists_in_set),
            FileListResult::ok);
  EXPECT_EQ(names(), (std::vector<std::string>{"a.txt", "c"}));

  // A list without a single existing name is still ok with a count of 0, so WinMain goes on to
  // print_files.
  FileNameTable empty;
  EXPECT_EQ(collect_file_names("x y z", empty, exists_in_set), FileListResult::ok);
  EXPECT_EQ(empty.count, 0);
}

TEST_F(SpoolsendCollectFileNames, ARepeatedNameIsSentEachTime) {
  EXPECT_EQ(collect_file_names("a.txt a.txt", table, exists_in_set), FileListResult::ok);
  EXPECT_EQ(names(), (std::vector<std::string>{"a.txt", "a.txt"}));
}

// The existence test decides before the length does: the same 512-character word is dropped while
// it names nothing and refused once it is in the set.
TEST_F(SpoolsendCollectFileNames, NamesUpTo511CharactersFitAndLongerOnesAreRefused) {
  std::string fits(511, 'n');
  std::string too_long(512, 'n');
  existing.insert(fits);
  EXPECT_EQ(collect_file_names(fits + " a.txt", table, exists_in_set), FileListResult::ok);
  EXPECT_EQ(names(), (std::vector<std::string>{fits, "a.txt"}));

  // A long word that names nothing is dropped like any other.
  FileNameTable second;
  EXPECT_EQ(collect_file_names(too_long + " a.txt", second, exists_in_set), FileListResult::ok);
  EXPECT_EQ(second.count, 1);

  existing.insert(too_long);
  FileNameTable third;
  EXPECT_EQ(collect_file_names("a.txt " + too_long, third, exists_in_set),
            FileListResult::name_too_long);
}

// Only existing names use up places. "missing" is the 101st word but leaves the result ok, while
// "b.txt" in the same position is one name too many.
TEST_F(SpoolsendCollectFileNames, AHundredFilesFitAndTheHundredAndFirstIsRefused) {
  std::string hundred;
  for (int i = 0; i < 100; ++i) hundred += " a.txt";
  EXPECT_EQ(collect_file_names(hundred + " missing", table, exists_in_set), FileListResult::ok);
  EXPECT_EQ(table.count, 100);

  FileNameTable second;
  EXPECT_EQ(collect_file_names(hundred + " b.txt", second, exists_in_set),
            FileListResult::too_many_files);
  // The refused name is not counted; the hundred before it stay in the table.
  EXPECT_EQ(second.count, 100);
}

TEST(SpoolsendUsageText, IntroBlankLineThenTheTwoTextsTwoBlanksApart) {
  char buffer[kUsageBufferSize];
  int n = format_usage_text(buffer);
  std::string expected = std::string(kUsageIntro) + "\n\n" + kArgumentsText + "  " + kFlagText;
  EXPECT_EQ(std::string(buffer), expected);
  EXPECT_EQ(n, static_cast<int>(expected.size()));
  // snprintf returns the full length even when it cuts the text. The comparison is strict because
  // the terminating null needs a place too.
  EXPECT_LT(expected.size(), kUsageBufferSize);
}

}  // namespace
