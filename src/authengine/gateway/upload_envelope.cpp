#include "authengine/gateway/upload_envelope.h"

#include "authengine/gateway/upload_envelope.pb.h"
#include "core/protobuf/pb_utils.h"

namespace kestova {

std::optional<QByteArray> NVXRuxUploadGwRequest::pbSerialize() const {
    NVXRuxUploadGwRequestPB message{};
    KSVPbUtils pb;
    pb.KSVPbFillSubField(content, message.content);
    pb.KSVPbFillSubField(contentSig, message.contentSig);
    return pb.KSVPbGetData(message);
}

} // namespace kestova
