#pragma once

#include "core/protobuf/field_functions.h"

#include <QByteArray>
#include <QString>

#include <pb.h>

#include <list>
#include <optional>

namespace kestova {

/// Binds values to the callback fields of one zeroed message, and keeps them until it is encoded.
///
///     EncryptionRequestPb message{};
///     KSVPbUtils pb;
///     pb.KSVPbFillSubField(content, message.content);
///     pb.KSVPbFillString(mid, message.mid);
///     return pb.KSVPbGetData(message);
class KSVPbUtils {
public:
    KSVPbUtils() = default;
    KSVPbUtils(const KSVPbUtils&) = delete;
    KSVPbUtils& operator=(const KSVPbUtils&) = delete;

    /// An empty text is not written, and a text ends at its first NUL.
    void KSVPbFillString(const QString& text, pb_callback_t& target);

    /// Always written, also when empty.
    void KSVPbFillSubField(QByteArray bytes, pb_callback_t& target);

    /// Writes a record's `pbSerialize()` as bytes. If that fails, so does the whole message.
    template <class Record>
    void fillRecord(const Record& record, pb_callback_t& target) {
        KSVPbFillSubField(serialized(record), target);
    }

    /// An absent record is written with length 0.
    template <class Record>
    void fillRecord(const std::optional<Record>& record, pb_callback_t& target) {
        KSVPbFillSubField(record ? serialized(*record) : QByteArray(), target);
    }

    /// One entry for each record, and nothing for none.
    template <class Records>
    void fillRecords(const Records& records, pb_callback_t& target) {
        repeatedHandler items;
        for (const auto& record : records) {
            items.append(serialized(record));
        }
        fillArray(std::move(items), target);
    }

    void fillArray(repeatedHandler items, pb_callback_t& target);

    /// Absent when the message, or a record inside it, cannot be encoded.
    template <class Message>
    std::optional<QByteArray> KSVPbGetData(const Message& message) const {
        return KSVPbGetData(&message, nanopb::MessageDescriptor<Message>::fields());
    }

    std::optional<QByteArray> KSVPbGetData(const void* message, const pb_msgdesc_t* fields) const;

private:
    template <class Record>
    QByteArray serialized(const Record& record) {
        const std::optional<QByteArray> bytes = record.pbSerialize();
        hasFailed_ = hasFailed_ || !bytes;
        return bytes.value_or(QByteArray());
    }

    // Lists, because the message points at their items.
    std::list<rawBytesEncoder> values_;
    std::list<repeatedHandler> arrays_;
    bool hasFailed_ = false;
};

// Each makes a callback field read into `target`, which stays as it is when the field is missing.

pb_callback_t readInto(QString& target);
pb_callback_t readInto(QByteArray& target);
pb_callback_t readInto(repeatedHandler& target);

bool decodeMessage(const QByteArray& bytes, void* message, const pb_msgdesc_t* fields);

/// False for bytes that are no such message; its targets may then be partly filled.
template <class Message>
bool decodeMessage(const QByteArray& bytes, Message& message) {
    return decodeMessage(bytes, &message, nanopb::MessageDescriptor<Message>::fields());
}

} // namespace kestova
