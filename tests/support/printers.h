#pragma once

// Lets GoogleTest show Qt's values when an expectation fails. Every Qt test has it precompiled.

#include <QByteArray>
#include <QDebug>
#include <QString>
#include <QVariant>

#include <ostream>

inline std::ostream& operator<<(std::ostream& stream, const QString& text) {
    return stream << text.toStdString();
}

inline void PrintTo(const QString& text, std::ostream* stream) {
    *stream << QDebug::toString(text);
}

inline void PrintTo(const QByteArray& bytes, std::ostream* stream) {
    *stream << QDebug::toString(bytes);
}

inline void PrintTo(const QVariant& value, std::ostream* stream) {
    *stream << QDebug::toString(value);
}

inline void PrintTo(const QVariantMap& dictionary, std::ostream* stream) {
    *stream << QDebug::toString(dictionary);
}
