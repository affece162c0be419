// The outbox on a disk that fills up: a failed write is reported, leaves no half line, and goes out
// with the next line once there is room.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>

#include "engine/services/Outbox.h"
#include "support/SaveFaults.h"

namespace {

using engine::Outbox;

std::string ReadText(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

Outbox::Line Event(int n, std::size_t padding = 0) {
    Outbox::Line line;
    line["service"] = "test";
    line["n"] = n;
    if (padding > 0) line["pad"] = std::string(padding, 'p');
    return line;
}

TEST(OutboxFaults, AWriteOntoAFullDiskFailsWholeAndIsRetried) {
    test::SmallDisk disk(64 * 1024);
    if (!disk.Error().empty()) GTEST_SKIP() << disk.Error();
    const std::filesystem::path file = disk.Path() / Outbox::kFileName;
    Outbox outbox = Outbox::ToFile(file);
    ASSERT_TRUE(outbox.Append(Event(1)));
    disk.Fill();

    testing::internal::CaptureStderr();
    EXPECT_FALSE(outbox.Append(Event(2, 8000)));  // larger than any free rest of a block
    EXPECT_FALSE(outbox.Append(Event(3)));
    const std::string warning = testing::internal::GetCapturedStderr();
    EXPECT_EQ(std::count(warning.begin(), warning.end(), '\n'), 1) << warning;
    EXPECT_NE(warning.find("No space left on device"), std::string::npos) << warning;
    EXPECT_FALSE(outbox.IsWritingToFile());
    EXPECT_EQ(ReadText(file), Event(1).dump() + "\n");  // no half line behind

    disk.Free();
    EXPECT_TRUE(outbox.Append(Event(4)));
    EXPECT_TRUE(outbox.IsWritingToFile());
    EXPECT_EQ(ReadText(file), Event(1).dump() + "\n" + Event(2, 8000).dump() + "\n" + Event(3).dump() + "\n" +
                                  Event(4).dump() + "\n");
}

}  // namespace
