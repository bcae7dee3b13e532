// The product key as a 32-bit setup writes it on 64-bit Windows: in the
// 32-bit registry view only. dbfront finds the product there too.
#include <gtest/gtest.h>

#include <string>

#include "dbfront_run.h"

namespace {

using dbfront_test::DbFrontTest;
using dbfront_test::ends_with_zero;

using ProductKeyView = DbFrontTest;

TEST_F(ProductKeyView, TheProductKeyInThe32BitViewOnlyIsFound) {
  ws_.set_product_root_in_32bit_view(ws_.root());
  auto p = start("SAMPLE");
  ASSERT_TRUE(ends_with_zero(*p));
  EXPECT_EQ(pidd_bat(), expected_call("SAMPLE"));
  EXPECT_EQ(driver_args(), expected_args("SAMPLE"));
}

}  // namespace
