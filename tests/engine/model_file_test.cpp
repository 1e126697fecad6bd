#include "engine/model/net_buffer.h"
#include "engine/model/security.h"
#include "engine/model/serializer.h"

#include <gmock/gmock.h>
#include <zlib.h>

#include <cstring>
#include <numeric>
#include <set>

namespace kestova {
namespace {

using enum CSerializer::Result;
using testing::ElementsAre;
using testing::IsEmpty;

constexpr std::size_t kFirstStepOffset = 15;
constexpr std::size_t kSizeOffset = 39;

/// Written with Python's struct and zlib, scrambled by pairs 3, 1, 17 and 6. Its records are
/// a = "old", b = "", a = "new", and a "c" that the end cuts off.
const Bytes kForeignFile{0x31, 0x2E, 0x30, 0x0B, 0x00, 0x00, 0x00, 0x16, 0x00, 0x00, 0x00, 0x21,
                         0x00, 0x00, 0x00, 0x02, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x10,
                         0x00, 0x00, 0x00, 0x05, 0x00, 0x00, 0x00, 0x2C, 0x00, 0x00, 0x00, 0x37,
                         0x00, 0x00, 0x00, 0x2D, 0x00, 0x00, 0x00, 0xA5, 0x56, 0xA8, 0xA5, 0x46,
                         0x5E, 0x4A, 0x74, 0x10, 0x59, 0x59, 0x75, 0xE1, 0xA4, 0x9D, 0xDC, 0x6C,
                         0x0A, 0xEE, 0xF7, 0xF9, 0x52, 0x84, 0x89, 0xE0, 0x87, 0xA5, 0xFD, 0xCC,
                         0x04, 0x68, 0x4F, 0xA0, 0xD4, 0x8E, 0xA7, 0xE0, 0x31};

Bytes withWord(Bytes file, std::size_t offset, std::int32_t word) {
    std::memcpy(&file[offset], &word, sizeof word);
    return file;
}

TEST(ModelContainer, ReadsAFileThatAnotherProgramWrote) {
    ModelEntries entries{{"stale", {1}}};
    ASSERT_EQ(CSerializer::read(kForeignFile, entries), Success);
    EXPECT_EQ(entries, (ModelEntries{{"a", {'n', 'e', 'w'}}, {"b", {}}}));
}

TEST(ModelContainer, AFailureGivesItsCodeAndLeavesTheEntries) {
    const auto size =
        static_cast<std::int32_t>(littleEndianWord(ByteView(kForeignFile).subspan(kSizeOffset)));
    const auto firstBytes = [](std::ptrdiff_t count) {
        return Bytes(kForeignFile.begin(), kForeignFile.begin() + count);
    };
    const std::pair<Bytes, CSerializer::Result> cases[] = {
        {{}, Empty},
        {firstBytes(42), TooShort},
        {withWord(kForeignFile, 2, '1'), WrongVersion},
        {firstBytes(43), Unreadable},
        {firstBytes(std::ssize(kForeignFile) - 1), Unreadable},
        {withWord(kForeignFile, 50, 0), Unreadable},
        {withWord(kForeignFile, kFirstStepOffset, 46), Unreadable},
        {withWord(kForeignFile, kFirstStepOffset, -1), Unreadable},
        {withWord(kForeignFile, kSizeOffset, size + 1), Unreadable},
        {withWord(kForeignFile, kSizeOffset, size - 1), Unreadable},
        {withWord(kForeignFile, kSizeOffset, -1), Unreadable},
        {withWord(kForeignFile, kSizeOffset, 0x7FFFFFFF), Unreadable},
    };
    for (const auto& example : cases) {
        ModelEntries entries{{"kept", {1}}};
        EXPECT_EQ(CSerializer::read(example.first, entries), example.second)
            << "case " << &example - cases;
        EXPECT_EQ(entries, (ModelEntries{{"kept", {1}}}));
    }
}

TEST(ModelContainer, EveryTransformIsUndoneAndNoneHasChanged) {
    Bytes plain(600);
    std::iota(plain.begin(), plain.end(), 0);
    std::set<Bytes> distinct{plain};
    uLong checksum = 0;
    for (std::int32_t step = 0; step < CSecurity::kTransformCount; ++step) {
        Bytes scrambled;
        Bytes restored;
        ASSERT_EQ(CSecurity::encrypt({&step, 1}, plain, scrambled), 0);
        ASSERT_EQ(CSecurity::decrypt({&step, 1}, scrambled, restored), 0);
        EXPECT_EQ(restored, plain) << step;
        EXPECT_TRUE(distinct.insert(scrambled).second) << step;
        checksum = crc32_z(checksum, scrambled.data(), scrambled.size());
    }
    EXPECT_EQ(checksum, 857783889U) << "model files in use were scrambled with the table as it was";
}

TEST(NetBuffer, ReadsBigEndianLengthsAndStopsAtItsEnd) {
    const Bytes buffer{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, // the header
                       0, 0, 0, 2, 7, 8,                      // a blob
                       0, 0, 0, 0,                            // an empty one
                       0, 0, 0, 2, 9};
    NetBuffer reader(buffer);
    const ByteView first = reader.parse().value();
    EXPECT_THAT(Bytes(first.begin(), first.end()), ElementsAre(7, 8));
    EXPECT_THAT(reader.parse().value(), IsEmpty());
    EXPECT_FALSE(reader.parse());
    EXPECT_FALSE(NetBuffer(ByteView(buffer).first(5)).parse());
}

} // namespace
} // namespace kestova
