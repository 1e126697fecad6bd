/*
 * Compares encoded envelopes with bytes written out by hand and decodes such bytes again,
 * including repeated, torn and failing fields.
 */
#include "core/protobuf/pb_utils.h"

#include "core/rpc/envelope.h"
#include "core/rpc/envelope.pb.h"

#include <gmock/gmock.h>

namespace kestova {
namespace {

// Hands the encoder a preset result; no value plays a record that cannot be encoded.
struct Record {
    std::optional<QByteArray> bytes;
    std::optional<QByteArray> pbSerialize() const { return bytes; }
};

std::optional<QByteArray> encodeRepeated(const std::vector<Record>& records) {
    EncryptionRequestPb message{};
    KSVPbUtils pb;
    pb.fillRecords(records, message.content);
    return pb.KSVPbGetData(message);
}

TEST(Protobuf, WritesEmptyBytesButNoEmptyText) {
    KSVEncryptionRequest request;
    // Fields 1 and 2 are written with length 0, while the empty text of field 3 leaves no trace.
    EXPECT_EQ(request.pbSerialize()->toHex(), "0a001200");

    request.content = QByteArray("a\0b", 3);
    request.mid = QString::fromUtf8("é\0cut", 6);
    // Bytes keep their zero: 61 00 62. Text ends at it, so only the two bytes of "é" remain.
    EXPECT_EQ(request.pbSerialize()->toHex(), "0a0361006212001a02c3a9");
}

TEST(Protobuf, ARepeatedFieldKeepsItsOrderAndItsEmptyItems) {
    EXPECT_EQ(encodeRepeated({}), QByteArray());
    const QByteArray bytes = encodeRepeated({{"a"}, {""}, {"bc"}}).value();
    EXPECT_EQ(bytes.toHex(), "0a01610a000a026263");

    repeatedHandler items;
    EncryptionRequestPb message{.content = readInto(items)};
    ASSERT_TRUE(decodeMessage(bytes, message));
    EXPECT_EQ(items, (repeatedHandler{"a", "", "bc"}));
}

TEST(Protobuf, AFailureInsideAMessageFailsAllOfIt) {
    EXPECT_FALSE(encodeRepeated({{"a"}, {std::nullopt}}));

    EncryptionRequestPb message{};
    message.mid.funcs.encode = [](pb_ostream_t*, const pb_field_t*, void* const*) { return false; };
    EXPECT_FALSE(KSVPbUtils().KSVPbGetData(message));
}

TEST(Protobuf, ReadsTheLastOfAFieldAndRefusesALengthPastTheEnd) {
    const auto decode = [](const char* hex) {
        return KSVEncryptionResponse::pbDeserialize(QByteArray::fromHex(hex));
    };
    // Field 1 comes twice, and the second value replaces the first instead of being appended.
    EXPECT_EQ(decode("0a01610a0162").value().content, "b");
    EXPECT_EQ(decode("120131").value().content, QByteArray());
    // Five bytes are announced and one follows. The next case announces 2147483647, which must not
    // be believed either.
    EXPECT_FALSE(decode("0a0561"));
    EXPECT_FALSE(decode("0affffffff0761"));
}

} // namespace
} // namespace kestova
