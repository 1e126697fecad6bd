#include "core/protobuf/pb_utils.h"

#include <pb_decode.h>
#include <pb_encode.h>

namespace kestova {

void KSVPbUtils::KSVPbFillString(const QString& text, pb_callback_t& target) {
    if (!text.isEmpty()) {
        target.funcs.encode = encode_bytes;
        target.arg = values_.emplace_back(text.toUtf8()).data();
    }
}

void KSVPbUtils::KSVPbFillSubField(QByteArray bytes, pb_callback_t& target) {
    target.funcs.encode = encodeRawBytesWithField;
    target.arg = &values_.emplace_back(std::move(bytes));
}

void KSVPbUtils::fillArray(repeatedHandler items, pb_callback_t& target) {
    target.funcs.encode = encode_ksv_array;
    target.arg = &arrays_.emplace_back(std::move(items));
}

std::optional<QByteArray> KSVPbUtils::KSVPbGetData(const void* message,
                                                   const pb_msgdesc_t* fields) const {
    std::size_t size = 0;
    if (hasFailed_ || !pb_get_encoded_size(&size, fields, message)) {
        return std::nullopt;
    }
    QByteArray bytes(static_cast<qsizetype>(size), Qt::Uninitialized);
    pb_ostream_t stream = pb_ostream_from_buffer(reinterpret_cast<pb_byte_t*>(bytes.data()), size);
    if (!pb_encode(&stream, fields, message) || stream.bytes_written != size) {
        return std::nullopt;
    }
    return bytes;
}

pb_callback_t readInto(QString& target) {
    return {{.decode = decode_string}, &target};
}

pb_callback_t readInto(QByteArray& target) {
    return {{.decode = decode_bytes}, &target};
}

pb_callback_t readInto(repeatedHandler& target) {
    return {{.decode = decode_array}, &target};
}

bool decodeMessage(const QByteArray& bytes, void* message, const pb_msgdesc_t* fields) {
    pb_istream_t stream =
        pb_istream_from_buffer(reinterpret_cast<const pb_byte_t*>(bytes.constData()), bytes.size());
    return pb_decode(&stream, fields, message);
}

} // namespace kestova
