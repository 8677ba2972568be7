#include <gtest/gtest.h>
#include "context/configuration.hpp"
TEST(Configuration, Builds) { ASSERT_TRUE(tessle::context::make_configuration(casement::custom_scheme_origins())); }
