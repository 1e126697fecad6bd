#pragma once

#include <QByteArray>

#include <optional>

namespace kestova {

enum class Base64Alphabet {
    Standard,
    /// "-" and "_" in place of "+" and "/".
    WebSafe,
};

/// With padding, on one line.
QByteArray encodeBase64(const QByteArray& bytes,
                        Base64Alphabet alphabet = Base64Alphabet::Standard);

/// Skips white space. Absent for any other character outside the alphabet, for misplaced padding
/// and for a length that no bytes encode to.
std::optional<QByteArray> decodeBase64(const QByteArray& text,
                                       Base64Alphabet alphabet = Base64Alphabet::Standard);

/// Skips every character outside the alphabet.
QByteArray decodeBase64Leniently(const QByteArray& text,
                                 Base64Alphabet alphabet = Base64Alphabet::Standard);

} // namespace kestova
