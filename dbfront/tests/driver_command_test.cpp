// The driver call that dbfront writes into pidd.bat.
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "dbfront/driver_command.h"

namespace {

// The first value is used twice, as the directory of piddrv.bat and of empty.pid; DATABASE, NO, -
// and NO are fixed text between the other values.
TEST(DriverCommand, ElevenArgumentsInTheirPlaces) {
  std::array<char, 2048> out{};
  ASSERT_TRUE(format_driver_command(
      {"C:\\q\\binnt", "PROJ1", "c:\\ref", "english", "PID", "c:\\exe", "c:\\res"}, out));
  EXPECT_STREQ(out.data(),
               "C:\\q\\binnt\\piddrv.bat C:\\q\\binnt\\empty.pid DATABASE PROJ1 c:\\ref english "
               "PID c:\\exe NO - NO c:\\res");
}

TEST(DriverCommand, ACallThatDoesNotFitIsRefused) {
  // With 255 characters in six of the slots the call is 7 * 255 + 48 = 1833 characters long: it
  // fits 2048 but not 1800.
  std::string slot(255, 's');
  DriverValues v{slot, slot, slot, slot, "PID", slot, slot};
  std::array<char, 2048> out{};
  ASSERT_TRUE(format_driver_command(v, out)) << "the longest slots still fit 2048";
  std::array<char, 1800> small{};
  // The filler shows that the refused call itself empties the buffer.
  small.fill('#');
  EXPECT_FALSE(format_driver_command(v, small));
  EXPECT_EQ(small[0], '\0');
  std::string huge(2000, 'h');
  EXPECT_FALSE(format_driver_command({huge, "P", "r", "l", "PID", "e", "r"}, out));
}

}  // namespace
