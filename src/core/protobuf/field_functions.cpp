#include "core/protobuf/field_functions.h"

#include <QString>

#include <pb_decode.h>
#include <pb_encode.h>

#include <algorithm>

namespace kestova {
namespace {

bool writeDelimited(pb_ostream_t* stream, const pb_field_t* field, QByteArrayView bytes) {
    return pb_encode_tag(stream, PB_WT_STRING, field->tag) &&
           pb_encode_string(stream, reinterpret_cast<const pb_byte_t*>(bytes.data()), bytes.size());
}

/// nanopb has checked the field's length against the input, so it is safe to allocate.
bool readRemaining(pb_istream_t* stream, QByteArray& bytes) {
    bytes = QByteArray(static_cast<qsizetype>(stream->bytes_left), Qt::Uninitialized);
    return pb_read(stream, reinterpret_cast<pb_byte_t*>(bytes.data()), stream->bytes_left);
}

} // namespace

bool encode_bytes(pb_ostream_t* stream, const pb_field_t* field, void* const* argument) {
    return writeDelimited(stream, field, static_cast<const char*>(*argument));
}

bool encodeRawBytesWithField(pb_ostream_t* stream, const pb_field_t* field, void* const* argument) {
    return writeDelimited(stream, field, *static_cast<const rawBytesEncoder*>(*argument));
}

bool encode_ksv_array(pb_ostream_t* stream, const pb_field_t* field, void* const* argument) {
    return std::ranges::all_of(
        *static_cast<const repeatedHandler*>(*argument),
        [&](const QByteArray& item) { return writeDelimited(stream, field, item); });
}

bool decode_string(pb_istream_t* stream, const pb_field_t*, void** argument) {
    QByteArray bytes;
    if (!readRemaining(stream, bytes)) {
        return false;
    }
    *static_cast<QString*>(*argument) = QString::fromUtf8(bytes.constData());
    return true;
}

bool decode_bytes(pb_istream_t* stream, const pb_field_t*, void** argument) {
    return readRemaining(stream, *static_cast<rawBytesEncoder*>(*argument));
}

bool decode_array(pb_istream_t* stream, const pb_field_t*, void** argument) {
    QByteArray item;
    if (!readRemaining(stream, item)) {
        return false;
    }
    static_cast<repeatedHandler*>(*argument)->append(item);
    return true;
}

} // namespace kestova
