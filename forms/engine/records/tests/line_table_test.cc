#include <gtest/gtest.h>
#include "forms/engine/records/line_table.h"
TEST(LineTable, Placeholder) {}
