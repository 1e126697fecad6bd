/*
 * Encodes and decodes Base64 through QByteArray, with one helper turning the alphabet into Qt's
 * options; the strict decoder strips white space before Qt checks the rest, while the lenient one
 * hands the text over as it is.
 */
#include "platform/runtime/codecs/base64.h"

namespace kestova {
namespace {

constexpr qsizetype kCharactersPerGroup = 4;

QByteArray::Base64Options optionsFor(Base64Alphabet alphabet) {
    return alphabet == Base64Alphabet::WebSafe ? QByteArray::Base64UrlEncoding
                                               : QByteArray::Base64Encoding;
}

} // namespace

QByteArray encodeBase64(const QByteArray& bytes, Base64Alphabet alphabet) {
    return bytes.toBase64(optionsFor(alphabet));
}

std::optional<QByteArray> decodeBase64(const QByteArray& text, Base64Alphabet alphabet) {
    QByteArray compact = text;
    compact.removeIf([](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; });
    // One character left over carries six bits, short of a byte: 5 characters are refused here,
    // while 6 go on to Qt.
    if (compact.size() % kCharactersPerGroup == 1) {
        return std::nullopt;
    }
    const auto result = QByteArray::fromBase64Encoding(
        compact, optionsFor(alphabet) | QByteArray::AbortOnBase64DecodingErrors);
    return result ? std::optional(result.decoded) : std::nullopt;
}

QByteArray decodeBase64Leniently(const QByteArray& text, Base64Alphabet alphabet) {
    return QByteArray::fromBase64(text, optionsFor(alphabet));
}

} // namespace kestova
