// One JSON text as each configuration that a server sends: a capture's "ioscfg" up to what the
// engines are given, a flow's client configuration, and the reply to a "next" call.

#include "document/config/engine_parameters.h"
#include "document/facade.h"
#include "engine_service/document/doc_alg_config.h"
#include "engine_service/face/engine_config.h"
#include "face/face_factor.h"
#include "fuzz/qt_input.h"
#include "identity/classes.h"
#include "orchestration/flow/next_messages.h"
#include "orchestration/run.h"
#include "support/fakes/scripted_factor.h"

using namespace kestova;

namespace {

void readAsCapture(const QVariantMap& ioscfg) {
    identity::registerClasses();
    const NVXRequest request{.protocol = test::protocolText(0, ioscfg)};
    NVXLynraFacade(request).getGlobalConfig();
    OstraKDocFacade(request).getGlobalConfig();

    engineConfigOf(LynraFaceConfig(ioscfg));
    for (const KSVAlgoCfgModules& page : KSVPortocolIoscfg::modelFromDict(ioscfg).modules) {
        for (const KSVScanAlgorithm& algorithm : page.scanAlgorithm) {
            LynraDocAlgConfig{.algParam = edgeScanParameters(algorithm, {}, {})}.engineConfig();
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray json = test::qtInput(data, size);
    const auto dictionary = parseJsonObject(json);
    if (!dictionary) {
        return 0;
    }
    readAsCapture(*dictionary);
    const TesselRun run({u"flow"_s, QString::fromUtf8(json)}, kEkycProduct);

    KSVNextResponse reply;
    reply.fromDict(*dictionary);
    reply.toDict();
    return 0;
}
