/*
 * Looks up one text in a strings table, which is read and parsed from the start on every call.
 * TableReader walks a view over the decoded text and hands out entries until the key matches. The
 * end of the text and a syntax error both end the walk, and the key then serves as the text.
 */
#include "platform/storage/strings_table.h"

#include "platform/runtime/literals.h"
#include "platform/storage/bundle.h"
#include "platform/storage/files.h"

#include <QStringDecoder>

#include <optional>

namespace kestova {
namespace {

/// Reads a table's entries from its start. Every step gives nothing at the first damage.
class TableReader {
public:
    explicit TableReader(QStringView text) : rest_(text) {}

    std::optional<std::pair<QString, QString>> nextEntry() {
        const auto key = quotedText();
        // The parts are consumed strictly in order, and a failed one stops the rest from being
        // read.
        const auto text = key && take(u'=') ? quotedText() : std::nullopt;
        return text && take(u';') ? std::optional(std::pair(*key, *text)) : std::nullopt;
    }

private:
    void skipPast(QStringView end) {
        const qsizetype position = rest_.indexOf(end);
        rest_ = position < 0 ? QStringView() : rest_.sliced(position + end.size());
    }

    void skipBlanksAndComments() {
        rest_ = rest_.trimmed();
        while (rest_.startsWith(u"/*") || rest_.startsWith(u"//")) {
            skipPast(rest_.startsWith(u"/*") ? u"*/" : u"\n");
            rest_ = rest_.trimmed();
        }
    }

    bool take(QChar expected) {
        skipBlanksAndComments();
        // The character is consumed even if it does not match. That does no harm, as a mismatch
        // ends the reading.
        return nextCharacter() == expected;
    }

    QChar nextCharacter() {
        // At the end this gives the null character, which matches none of the expected ones.
        const QChar next = rest_.isEmpty() ? QChar() : rest_.front();
        rest_ = rest_.mid(1);
        return next;
    }

    QChar escapedCharacter() {
        const QChar escape = nextCharacter();
        switch (escape.unicode()) {
        case u'n':
            return u'\n';
        case u'r':
            return u'\r';
        case u't':
            return u'\t';
        case u'u':
        case u'U': {
            // Up to four hexadecimal digits make one UTF-16 unit: "\U00e9" gives "é". A character
            // beyond 16 bits takes two escapes.
            const QStringView digits = rest_.left(4);
            rest_ = rest_.sliced(digits.size());
            return QChar(digits.toUShort(nullptr, 16));
        }
        default:
            // Covers the escaped quote and backslash, which stand for themselves.
            return escape;
        }
    }

    std::optional<QString> quotedText() {
        if (!take(u'"')) {
            return std::nullopt;
        }
        QString text;
        while (!rest_.isEmpty()) {
            // Characters are taken raw here, so blanks and "//" within quotes belong to the text.
            const QChar next = nextCharacter();
            if (next == u'"') {
                return text;
            }
            text.append(next == u'\\' ? escapedCharacter() : next);
        }
        return std::nullopt;
    }

    QStringView rest_;
};

QString readText(const QString& path) {
    const QByteArray bytes = readFile(path).value_or(QByteArray());
    QStringDecoder decode(
        QStringConverter::encodingForData(bytes).value_or(QStringConverter::Utf8));
    return decode(bytes);
}

} // namespace

QString localizedString(const QString& bundlePath, const QString& table, const QString& key) {
    const auto path = pathInside(bundlePath, table + ".strings"_L1);
    if (!path || !MainBundle::checkResourceAt(*path)) {
        return key;
    }
    // The reader looks into the text, which has to outlive it.
    const QString text = readText(*path);
    TableReader reader(text);
    while (const auto entry = reader.nextEntry()) {
        // The first of several equal keys wins, and damage after it goes unnoticed.
        if (entry->first == key) {
            return entry->second;
        }
    }
    MainBundle::reportMissingText(u"strings table "_s + *path, key);
    return key;
}

} // namespace kestova
