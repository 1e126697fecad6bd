// What a server can send: the envelope, and the identity replies inside it.

#include "core/rpc/envelope.h"
#include "fuzz/qt_input.h"
#include "identity/messages/init_messages.h"
#include "kestova/identity_validation.h"
#include "platform/runtime/codecs/gzip.h"

using namespace kestova;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray bytes = test::qtInput(data, size);
    KSVEncryptionResponse::pbDeserialize(bytes);
    QidInitResponse::pbDeserialize(bytes);
    QidValidateResponse::pbDeserialize(bytes);
    gunzip(bytes);
    return 0;
}
