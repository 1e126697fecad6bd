#pragma once

// The callbacks through which nanopb writes and reads text, bytes and repeated fields. Encoders run
// twice, to size and to write, and leave their argument as it is. Models use them through
// "core/protobuf/pb_utils.h".

#include <QByteArray>
#include <QByteArrayList>

#include <pb.h>

namespace kestova {

/// The content of a bytes field. It shares the bytes that it was given.
using rawBytesEncoder = QByteArray;

/// The items of a repeated field of bytes, texts or nested messages.
using repeatedHandler = QByteArrayList;

/// The argument is a NUL-terminated text.
bool encode_bytes(pb_ostream_t* stream, const pb_field_t* field, void* const* argument);
/// The argument is a `rawBytesEncoder`.
bool encodeRawBytesWithField(pb_ostream_t* stream, const pb_field_t* field, void* const* argument);
/// The argument is a `repeatedHandler`.
bool encode_ksv_array(pb_ostream_t* stream, const pb_field_t* field, void* const* argument);

/// The argument is a `QString`. Of a field that occurs twice, the last one stays.
bool decode_string(pb_istream_t* stream, const pb_field_t* field, void** argument);
/// The argument is a `rawBytesEncoder`. Of a field that occurs twice, the last one stays.
bool decode_bytes(pb_istream_t* stream, const pb_field_t* field, void** argument);
/// The argument is a `repeatedHandler`, which gains one item.
bool decode_array(pb_istream_t* stream, const pb_field_t* field, void** argument);

} // namespace kestova
