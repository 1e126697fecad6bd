#include "document/camera_picture.h"
#include "document/classes.h"
#include "document/config/engine_parameters.h"
#include "document/config/protocol_model.h"
#include "document/config/upload_settings.h"
#include "document/facade.h"
#include "document/monitor_manager.h"
#include "platform/runtime/threads/queues.h"
#include "support/fakes/skipping_clock.h"
#include "support/pictures.h"
#include "support/wait.h"

#include <gmock/gmock.h>

namespace kestova::test {
namespace {

using testing::ElementsAre;

TEST(DocumentConfig, ReadsNestedTextsAndSkipsWhatItCannotUse) {
    const QString ioscfg =
        uR"({"captureMode": 2, "ratio": {}, "unknown": 1, "modules": ["text", {
        "coll": {"docType": "00000001003", "pageNo": 1.0, "retryLimit": null, "icons": ["chip", {"w": 0.3}]},
        "scanAlgorithm": [{"subType": "docimage", "useFlash": 1, "rotationAngle": 90, "blurMin": []}]}]})"_s;
    const auto model = OstraKDocProtocolModel::modelFromDict({{u"ioscfg"_s, ioscfg}});

    EXPECT_FALSE(model.sampleMode);
    EXPECT_FALSE(model.ioscfg.ratio);
    ASSERT_EQ(model.ioscfg.modules.size(), 1U);
    const KSVAlgoCfgModules& page = model.ioscfg.modules[0];
    EXPECT_EQ(page.coll.pageKey(), u"00000001003_1"_s);
    EXPECT_FALSE(page.coll.retryLimit);
    ASSERT_EQ(page.coll.icons.size(), 1U);
    EXPECT_EQ(page.scanAlgorithm.at(0).modelJson(),
              uR"({"rotationAngle":90,"show":false,"subType":"docimage","useFlash":true})"_s);
}

TEST(DocumentConfig, TheEngineGetsTheEntrysValuesOrTheDefaults) {
    const auto parametersOf = [](const QString& json) {
        return trackingParameters(KSVScanAlgorithm::modelFromJson(json), {});
    };
    const QVariantMap document =
        parametersOf(uR"({"subType": "docimage", "blurMin": 0, "flash": 9})"_s);
    EXPECT_EQ(document.size(), 15);
    EXPECT_EQ(document[u"blurMin"_s], 0);
    EXPECT_EQ(document[u"checkFace"_s], -1);

    const QVariantMap flash = parametersOf(uR"({"subType": "flashimage", "useFlash": true})"_s);
    EXPECT_EQ(flash.size(), 7);
    EXPECT_EQ(flash[u"useFlash"_s], true);
    EXPECT_EQ(flash[u"flash"_s], 500);

    const auto sparse = KSVScanAlgorithm::modelFromJson(uR"({"thickness": 7, "blurMin": 1})"_s);
    EXPECT_THAT(edgeScanParameters(sparse, {}, {}).keys(),
                ElementsAre(u"corners"_s, u"faceroi"_s, u"flash"_s, u"thickness"_s));
}

TEST(DocumentConfig, AValueOfAnotherTypeCountsAsAbsent) {
    const auto algorithm = KSVScanAlgorithm::modelFromJson(
        uR"({"subType": 7, "flash": "fast", "thickness": "abc", "useFlash": "1",
             "rotationAngle": "90", "boundaryThreshold": 0.5})"_s);
    EXPECT_EQ(algorithm.modelJson(),
              uR"({"boundaryThreshold":0.5,"rotationAngle":0,"show":false,"useFlash":false})"_s);
    EXPECT_EQ(trackingParameters(algorithm, {})[u"flash"_s], 500);
    EXPECT_FALSE(edgeScanParameters(algorithm, {}, {}).contains(u"thickness"_s));

    const auto ioscfg = KSVPortocolIoscfg::modelFromJson(
        uR"({"env": "test", "captureMode": "2", "sceneCode": 5, "ratio": "0.5"})"_s);
    EXPECT_EQ(ioscfg.modelJson(), uR"({"modules":[]})"_s);
}

TEST(DocumentConfig, TheViewFinderBecomesARegionOfTheFrame) {
    const QRectF roi = toFramePixels({20, 100, 335, 210});
    EXPECT_EQ(roi, QRectF(57.6, 288, 964.8, 604.8));
    EXPECT_EQ(docUploadConfig({}, roi).upload_compress_rate, u"0.000000"_s);
}

TEST(DocumentFactor, AnnouncesTheModulesWhoseClassesAreThere) {
    const auto indexes = [] {
        std::vector<int> found;
        std::ranges::transform(OstraKDocFacade::getModules(), std::back_inserter(found),
                               &KSVModule::index);
        return found;
    };
    document::registerClasses();
    EXPECT_THAT(indexes(), ElementsAre(3, 9, 15, 17));
    ClassRegistry::remove(u"OstraKSVFancyScanCameraView"_s);
    EXPECT_THAT(indexes(), ElementsAre(3, 9, 17));
    document::registerClasses();
}

TEST(DocumentMonitor, KeepsOnePictureForEachIntervalUpToOneMoreThanTheMaximum) {
    const auto picturesKept = [](const QString& ioscfg, std::chrono::milliseconds frameTime) {
        SkippingClock clock;
        OstraKDocMonitorManager manager(
            OstraKDocProtocolModel::modelFromDict({{u"ioscfg"_s, ioscfg}}));
        for (int frame = 0; frame < 10; ++frame) {
            manager.monitorImage(solidImage(kDocFrameSize, Qt::gray), {});
            clock.skip(frameTime);
        }
        EXPECT_TRUE(waitForGlobalQueue(kPatience));
        return manager.monitorDocService()->monitorCount();
    };
    EXPECT_EQ(picturesKept(uR"({"monitorMaxFrameCount": 3})"_s, 1s), 0);
    EXPECT_EQ(picturesKept(uR"({"uploadMonitorPic": 1, "monitorMaxFrameCount": 3})"_s, 1s), 4);
    EXPECT_EQ(picturesKept(uR"({"uploadMonitorPic": 1, "monitorMaxFrameCount": 9,
                                "monitorCaptureInterval": 240000})"_s,
                           100s),
              4);
}

} // namespace
} // namespace kestova::test
