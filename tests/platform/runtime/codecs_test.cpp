/*
 * Checks how loosely typed values turn into numbers and text, and how the JSON, base64 and gzip
 * codecs treat good and damaged input. A refusal shows as an empty result or false, so inputs that
 * must convert stand beside close neighbours that must not. The gzip tests trade data with the
 * command line tools in both directions, so a mistake shared by packing and unpacking cannot
 * cancel itself out. The incremental inflater keeps its state between calls and appends to the
 * caller's array.
 */
#include "platform/runtime/codecs/base64.h"
#include "platform/runtime/codecs/gzip.h"
#include "platform/runtime/codecs/json.h"
#include "platform/runtime/literals.h"
#include "platform/runtime/values.h"
#include "support/files.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace kestova {
namespace {

TEST(Values, TextsAreReadByTheirLeadingNumber) {
    // Integers stop at the first character that is no digit while reals also read an exponent, so
    // "1e2" is 1 and 100, and "1e-999" is 1 and 0. Too large an integer saturates, and words such
    // as "nan" count as 0.
    const struct {
        QString text;
        qint64 integer;
        double real;
    } cases[] = {
        {"992", 992, 992},    {" +12a", 12, 12},
        {"-0.75x", 0, -0.75}, {".5", 0, 0.5},
        {"1,5", 1, 1},        {"1e2", 1, 100},
        {"", 0, 0},           {"nan", 0, 0},
        {"-inf", 0, 0},       {"+-3", 0, 0},
        {"1e-999", 1, 0},     {"99999999999999999999", std::numeric_limits<qint64>::max(), 1e20},
    };
    for (const auto& [text, integer, real] : cases) {
        EXPECT_EQ(integerValue(text), integer) << text;
        EXPECT_EQ(doubleValue(text), real) << text;
    }
}

TEST(Values, NumbersTruncateSaturateAndKeepTheirDigitsAsText) {
    EXPECT_EQ(integerValue(-2.9), -2);
    EXPECT_EQ(intValue(1e30), std::numeric_limits<int>::max());
    EXPECT_EQ(integerValue(std::nan("")), 0);
    EXPECT_EQ(integerValue(QVariantList{1}), 0);
    EXPECT_EQ(textOrNumberValue(0.123456789), u"0.123456789"_s);
    EXPECT_EQ(textOrNumberValue(true), u"1"_s);
    EXPECT_EQ(textValue(7), std::nullopt);
}

TEST(Json, AnyValueRoundTripsAndDamageIsRefused) {
    // 9007199254740993 is 2^53 + 1, which a double cannot hold, so integers must not pass through
    // one.
    for (const char* json : {"12", "\"a\\n\"", "null", "[]", "{\"a\":[true,9007199254740993]}"}) {
        EXPECT_EQ(toJson(parseJson(json).value()), QByteArray(json));
    }
    // Wrapping the text in brackets to parse a bare value would turn "1,2" into a valid array.
    for (const char* json : {"", "{\"a\":", "1,2", "1],[2", "word"}) {
        EXPECT_FALSE(parseJson(json)) << json;
    }
    EXPECT_FALSE(toJson(QVariantMap{{"nested", QVariantList{QRect()}}}));
    EXPECT_FALSE(toJson(std::nan("")));
}

TEST(Base64, StrictDecodingRefusesWhatLenientDecodingSkips) {
    const QByteArray bytes = "\xFB\xFF\xFE!";
    EXPECT_EQ(encodeBase64(bytes), "+//+IQ==");
    EXPECT_EQ(encodeBase64(bytes, Base64Alphabet::WebSafe), "-__-IQ==");
    EXPECT_EQ(decodeBase64("-__-\nIQ==", Base64Alphabet::WebSafe), bytes);
    // In turn: the other alphabet, a length of five, padding in the middle, and a stray character
    // that leaves the length a multiple of four.
    for (const char* text : {"-__-IQ==", "+//+I", "+/=+IQ==", "+//+*IQ="}) {
        EXPECT_FALSE(decodeBase64(text)) << text;
    }
    EXPECT_EQ(decodeBase64Leniently("+//+*IQ="), bytes);
}

TEST(Gzip, AgreesWithTheToolAndRefusesDamageAndBombs) {
    const QByteArray text = QByteArray("a line of a log\n").repeated(10'000);
    const QByteArray packed = test::runTool("gzip", {}, text).value();

    EXPECT_EQ(test::runTool("gunzip", {}, gzip(text).value()), text);
    EXPECT_EQ(gunzip(packed), text);
    EXPECT_FALSE(gunzip(packed.chopped(3)));
    EXPECT_FALSE(gunzip(packed, text.size() - 1));
}

TEST(Inflater, InflatesPiecesAndMembersInTurnAndStopsAtItsLimit) {
    const QByteArray text = QByteArray("a line of a log\n").repeated(10'000);
    const QByteArray packed = test::runTool("gzip", {}, text).value();
    // As a gzip file may be: one member after another.
    const QByteArray twice = packed + packed;

    Inflater inflater;
    QByteArray inflated;
    // Shorter than gzip's 10-byte header and 8-byte trailer, so both get split between calls.
    constexpr qsizetype kPiece = 7;
    for (qsizetype at = 0; at < twice.size(); at += kPiece) {
        const auto piece = QByteArrayView(twice).sliced(at, std::min(kPiece, twice.size() - at));
        ASSERT_TRUE(inflater.inflate(piece, inflated, std::numeric_limits<qsizetype>::max()));
        // True for the piece around the middle of the first member.
        if (at / kPiece == packed.size() / 2 / kPiece) {
            EXPECT_FALSE(inflater.isWhole());
        }
    }
    EXPECT_TRUE(inflater.isWhole());
    EXPECT_EQ(inflated, text + text);

    // Some servers send "deflate" without its header: what gzip wraps, here without a name.
    Inflater headerless;
    QByteArray raw;
    // Without the 10 header bytes and the 8 of checksum and length, bare deflate data remains.
    EXPECT_TRUE(headerless.inflate(packed.sliced(10).chopped(8), raw, text.size()));
    EXPECT_TRUE(headerless.isWhole());
    EXPECT_EQ(raw, text);

    Inflater bounded;
    QByteArray some;
    // Reaching the limit is a success here, unlike in gunzip, and the output may run past it.
    EXPECT_TRUE(bounded.inflate(packed, some, 1000));
    EXPECT_GT(some.size(), 1000);
    EXPECT_LT(some.size(), text.size());

    QByteArray misread = packed;
    // The checksum's first byte.
    misread[misread.size() - 8] ^= 1;
    Inflater damaged;
    QByteArray garbage;
    EXPECT_FALSE(damaged.inflate(misread, garbage, std::numeric_limits<qsizetype>::max()));
    EXPECT_FALSE(damaged.isWhole());
    // A failed inflater stays failed, even for good input.
    EXPECT_FALSE(damaged.inflate(packed, garbage, std::numeric_limits<qsizetype>::max()));
}

} // namespace
} // namespace kestova
