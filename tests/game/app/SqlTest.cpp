/*
 * Checks that `Sql` saves values through the runtime's store: a write with false as its last
 * argument waits, one with true flushes all that wait, and a read of a missing key or another kind
 * returns the caller's default.
 */
#include "game/app/Sql.h"

#include <gtest/gtest.h>

#include "support/RuntimeTest.h"

namespace {

class SqlTest : public test::RuntimeTest {};

TEST_F(SqlTest, SaveFlushesAndOtherwiseTheWriteWaits) {
    engine::Store& store = Rt().GetStore();
    Sql::SetValue("a", 3, false);
    Sql::SetValue("b", 0.5f, false);
    Sql::SetValue("c", "x", false);
    EXPECT_EQ(store.PendingCount(), 3u);
    Sql::SetValue("d", "y", true);
    EXPECT_EQ(store.PendingCount(), 0u);

    EXPECT_EQ(Sql::GetInt("a", 0), 3);
    EXPECT_EQ(Sql::GetFloat("b", 0.0f), 0.5f);
    EXPECT_EQ(Sql::GetString("c", ""), "x");
}

TEST_F(SqlTest, ReadsOfMissingOrOtherKindsGiveTheDefault) {
    Sql::SetValue("n", 4, true);
    EXPECT_EQ(Sql::GetInt("missing", 11), 11);
    EXPECT_EQ(Sql::GetFloat("n", 1.25f), 1.25f);
    EXPECT_EQ(Sql::GetString("n", "none"), "none");
}

}  // namespace
