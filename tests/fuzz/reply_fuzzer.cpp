// What a server can send: the envelope, and the identity replies inside it.

#include "core/rpc/envelope.h"
#include "fuzz/qt_input.h"
#include "identity/messages/init_messages.h"
#include "kestova/identity_validation.h"
#include "platform/runtime/codecs/gzip.h"

#include <algorithm>

using namespace kestova;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray bytes = test::qtInput(data, size);
    KSVEncryptionResponse::pbDeserialize(bytes);
    QidInitResponse::pbDeserialize(bytes);
    QidValidateResponse::pbDeserialize(bytes);
    gunzip(bytes);
    // As a transfer inflates a body: piece by piece, up to a bound.
    constexpr qsizetype kPiece = 512;
    constexpr qsizetype kBound = 1024 * 1024;
    Inflater inflater;
    QByteArray inflated;
    for (qsizetype at = 0; at < bytes.size() && inflated.size() <= kBound; at += kPiece) {
        if (!inflater.inflate(QByteArrayView(bytes).sliced(at, std::min(kPiece, bytes.size() - at)),
                              inflated, kBound)) {
            break;
        }
    }
    return 0;
}
