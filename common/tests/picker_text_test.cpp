// The pickers' string work: the file dialog's filter list and file name, and
// the folder cut from the directory picker's returned name and its dummy name.
#include <gtest/gtest.h>

#include <array>
#include <set>
#include <string>
#include <vector>

#include "common/filter_list.h"
#include "common/picked_path.h"

namespace {

// The list's bytes up to and including its closing double NUL.
std::string list_bytes(std::span<const char> list) {
  // Stops at the first two NULs in a row and keeps both. For "A" NUL "*.a" NUL NUL they are at 5
  // and 6, so 7 bytes are returned. Testing i + 1 keeps the look-ahead inside the list and makes
  // an empty one fall through.
  for (std::size_t i = 0; i + 1 < list.size(); ++i) {
    if (list[i] == '\0' && list[i + 1] == '\0') return std::string(list.data(), i + 2);
  }
  // Cannot equal an expected list, since those end in NULs.
  return "no end";
}

using namespace std::string_literals;

// A last argument of 1 starts the list afresh even when it already holds a pair. The second pair
// is shorter on purpose: whatever follows its double NUL is no longer part of the list.
TEST(FilterList, TwoFirstCallsKeepTheSecondPair) {
  FilterList list{};
  ASSERT_EQ(add_filter_pair(list, "Long description", "*.longer", 1), 1);
  ASSERT_EQ(add_filter_pair(list, "B", "*.b", 1), 1);
  EXPECT_EQ(list_bytes(list), "B\0*.b\0\0"s);
}

TEST(FilterList, AnAppendGivesTwoPairsAndADoubleNul) {
  FilterList list{};
  // The filler shows how far the writing went. The first pair takes 23 + 6 bytes, the second 16 +
  // 4, and the closing NUL makes 50, so byte 53 must still be an x.
  list.fill('x');
  ASSERT_EQ(add_filter_pair(list, "Selected Files (*.pfd)", "*.pfd", 1), 1);
  ASSERT_EQ(add_filter_pair(list, "All Files (*.*)", "*.*", 0), 1);
  EXPECT_EQ(list_bytes(list), "Selected Files (*.pfd)\0*.pfd\0All Files (*.*)\0*.*\0\0"s);
  EXPECT_EQ(list[53], 'x') << "nothing is written behind the list";
}

TEST(FilterList, AppendingToAListWithoutAPairStartsIt) {
  // A NUL in the first byte is enough to mark the list as having no pair. The second start has no
  // double NUL anywhere, yet the append succeeds and writes from the beginning.
  for (std::string start : {"\0\0"s, "\0junk"s}) {
    FilterList list{};
    list.fill('x');
    start.copy(list.data(), start.size());
    ASSERT_EQ(add_filter_pair(list, "A", "*.a", 0), 1);
    EXPECT_EQ(list_bytes(list), "A\0*.a\0\0"s);
  }
}

TEST(FilterList, APairThatDoesNotFitLeavesTheListUnchanged) {
  // "A" NUL "*.a" NUL NUL takes 7 bytes.
  std::array<char, 7> exact{};
  EXPECT_EQ(add_filter_pair(exact, "A", "*.a", 1), 1);
  std::array<char, 6> short_list{};
  short_list.fill('x');
  EXPECT_EQ(add_filter_pair(short_list, "A", "*.a", 1), 0);
  EXPECT_EQ(std::string(short_list.data(), 6), "xxxxxx");

  // The first pair takes 7 of the 12 bytes. The append starts on the second closing NUL, at index
  // 6, which leaves 6 bytes for a pair that needs 7 with its own double NUL.
  std::array<char, 12> list{};
  ASSERT_EQ(add_filter_pair(list, "A", "*.a", 1), 1);
  auto before = list;
  EXPECT_EQ(add_filter_pair(list, "B", "*.b", 0), 0) << "6 bytes follow, 7 are needed";
  EXPECT_EQ(list, before);

  // The new pair would need only 5 of the 8 bytes, so the refusal comes from the missing end and
  // not from lack of room.
  std::array<char, 8> no_end{};
  no_end.fill('x');
  EXPECT_EQ(add_filter_pair(no_end, "A", "*", 0), 0) << "no double NUL: no place to append";
  EXPECT_EQ(std::string(no_end.data(), 8), "xxxxxxxx");
}

TEST(FileFilter, WithoutAPatternAllFilesAndStar) {
  for (const char* pattern : {static_cast<const char*>(nullptr), ""}) {
    FilterList filter{};
    PickerName name{};
    ASSERT_TRUE(prepare_file_filter(pattern, filter, name));
    EXPECT_EQ(list_bytes(filter), "All Files (*.*)\0*.*\0\0"s);
    EXPECT_STREQ(name.data(), "*");
  }
}

TEST(FileFilter, APatternIsOfferedFirstAndIsTheFileName) {
  FilterList filter{};
  PickerName name{};
  ASSERT_TRUE(prepare_file_filter("*.pid;*.dgn", filter, name));
  EXPECT_EQ(list_bytes(filter),
            "Selected Files (*.pid;*.dgn)\0*.pid;*.dgn\0All Files (*.*)\0*.*\0\0"s);
  EXPECT_STREQ(name.data(), "*.pid;*.dgn");
}

TEST(FileFilter, PatternsOf108And109Characters) {
  // The pattern is in the list twice, in the description and as the filter itself, so each further
  // character costs two bytes. With 108 characters the list takes 126 + 109 + 16 + 4 + 1 = 256
  // bytes.
  std::string fits = "*." + std::string(106, 'p');
  ASSERT_EQ(fits.size(), FILTER_PATTERN_MAX);
  FilterList filter{};
  PickerName name{};
  ASSERT_TRUE(prepare_file_filter(fits.c_str(), filter, name));
  // The NULs are added as single characters, because a "\0" literal would count as an empty string
  // and add nothing.
  std::string expected = "Selected Files (" + fits + ")" + '\0' + fits + '\0' + "All Files (*.*)" +
                         '\0' + "*.*" + '\0' + '\0';
  EXPECT_EQ(expected.size(), FILTER_LIST_SIZE) << "the two pairs fill the list exactly";
  EXPECT_EQ(list_bytes(filter), expected);
  EXPECT_EQ(name.data(), fits);

  FilterList untouched{};
  PickerName untouched_name{};
  // With 109 characters the pattern is refused before the filter list is touched, so it is still
  // all zeros.
  EXPECT_FALSE(prepare_file_filter((fits + "p").c_str(), untouched, untouched_name));
  EXPECT_EQ(untouched, FilterList{});
}

// The last part of the name is dropped whatever the folder is, together with the backslash before
// it. A name without a backslash has no folder, which is reported as no value and not as an empty
// text.
TEST(PickedFolder, IsTheNameCutAtItsLastBackslash) {
  struct Case {
    const char* name;
    const char* folder;  // nullptr: none
  } cases[] = {
      {"C:\\PATH", "C:"},
      {"C:\\projects\\sub\\PATH", "C:\\projects\\sub"},
      {"\\\\server\\share\\PATH", "\\\\server\\share"},
      {"Z:\\a b\\PATH", "Z:\\a b"},
      {"PATH", nullptr},
      {"", nullptr},
  };
  for (const auto& c : cases) {
    auto folder = folder_of_picked_name(c.name);
    if (!c.folder) {
      EXPECT_FALSE(folder) << c.name;
    } else {
      ASSERT_TRUE(folder) << c.name;
      EXPECT_EQ(*folder, c.folder);
    }
  }
}

TEST(PickerDummyName, IsPathUnlessThatNamesSomethingInTheFolder) {
  struct Case {
    const char* name;
    std::set<std::string> present;  // names standing in the folder shown
    const char* dummy;
  } cases[] = {
      {"empty folder", {}, "PATH"},
      {"other names only", {"inner", "PATH.txt"}, "PATH"},
      {"a PATH subfolder", {"PATH"}, "PATH1"},
      {"PATH and PATH1", {"PATH", "PATH1"}, "PATH2"},
      {"a gap", {"PATH", "PATH2"}, "PATH1"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> asked;
    std::string dummy = picker_dummy_name([&](std::string_view name) {
      asked.emplace_back(name);
      return c.present.count(std::string(name)) > 0;
    });
    EXPECT_EQ(dummy, c.dummy);
    EXPECT_EQ(asked.back(), c.dummy) << "the name typed was looked for last";
  }
}

TEST(PickedFolder, ACopyThatDoesNotFitLeavesTheBufferUnchanged) {
  // Eight bytes hold 7 characters and the terminator. The refused copy must leave the earlier text
  // whole, not a cut version of the new one.
  std::array<char, 8> out{};
  ASSERT_TRUE(copy_picked("1234567", out));
  EXPECT_STREQ(out.data(), "1234567");
  EXPECT_FALSE(copy_picked("12345678", out)) << "no room for the terminator";
  EXPECT_STREQ(out.data(), "1234567");
}

}  // namespace
