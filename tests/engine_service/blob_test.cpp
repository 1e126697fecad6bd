#include "core/settings/mutable_setting.h"
#include "engine_service/blob/doc_blob_manager.h"
#include "engine_service/blob/face_blob_manager.h"
#include "engine_service/blob/h5_blob_manager.h"
#include "platform/runtime/codecs/json.h"
#include "platform/storage/folders.h"
#include "support/files.h"
#include "support/opened_blob.h"

#include <QJsonDocument>

#include <gmock/gmock.h>

namespace kestova {
namespace {

using gateway::Point;
using test::opened;
using test::pictureIn;

/// Blue with a red top-left quarter, and with the meaningless alpha that some cameras give.
QImage marked(int width, int height) {
    QImage image(width, height, QImage::Format_ARGB32);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            image.setPixel(x, y, x < width / 2 && y < height / 2 ? 0x00FF0000 : 0x000000FF);
        }
    }
    return image;
}

bool isRed(QRgb pixel) {
    return qRed(pixel) > 200 && qBlue(pixel) < 60;
}

LynraUploadConfig settings(qint64 width, const QRectF& roi = {}) {
    return {.pubKey = KestovaMutableSetting::getInstance().pubkey(),
            .desiredWidth = width,
            .roi = roi,
            .ruxToken = "token"};
}

TEST(BlobRecords, WriteEmptyNestedRecordsAndLeaveOutZeros) {
    const std::pair<std::optional<QByteArray>, const char*> cases[] = {
        {LynraUploadContent().pbSerialize(), "0a070a03312e3028011200"},
        {LynraFaceInfo().pbSerialize(), "0a0012001a03302e30"},
        {LynraFaceInfo{.points = {}, .confidence = "", .quality = -0.0F}.pbSerialize(),
         "0a002500000080"},
        {LynraDocInfo().pbSerialize(), "1a002a00"},
        {LynraBlobElem{.type = u"a\0b"_s, .idx = 0}.pbSerialize(), "0a01612a003a00"},
        {LynraPoint{-1, 0}.pbSerialize(), "08ffffffffffffffffff01"},
    };
    for (const auto& [bytes, hex] : cases) {
        EXPECT_EQ(bytes->toHex(), QByteArray(hex));
    }
}

TEST(BlobManager, CropsScalesAndTurnsAsTheServerExpects) {
    const BlobManager manager(settings(0));
    const std::tuple<QSize, qint64, QRectF, QSize> cases[] = {
        {{1000, 333}, 640, {}, {640, 213}},           {{600, 800}, 640, {}, {600, 800}},
        {{100, 80}, 0, {30, 30, 100, 80}, {100, 80}}, {{100, 80}, 0, {10, 10, 0.9, 50}, {100, 80}},
        {{100, 80}, 0, {70, 60, 50, 50}, {30, 20}},   {{100, 80}, 0, {-10, 0, 50, 20}, {50, 20}},
        {{100, 80}, 0, {0.5, 0.5, 10, 10}, {11, 11}}, {{100, 80}, 0, {200, 0, 50, 20}, {0, 0}},
    };
    for (const auto& [size, width, roi, expected] : cases) {
        const auto result =
            manager.processImage(marked(size.width(), size.height()), width, 1, roi);
        EXPECT_EQ(result.sz, expected) << QDebug::toString(roi);
        EXPECT_EQ(QImage::fromData(result.bytes).size(), expected);
    }

    const auto turned = manager.processImage({marked(100, 80), ImageOrientation::Right});
    EXPECT_TRUE(isRed(QImage::fromData(turned.bytes).pixel(70, 10)));
    EXPECT_EQ(manager.processImage({marked(8, 8), ImageOrientation::UpMirrored}).bytes, "");
    EXPECT_FALSE(BlobManager({.pubKey = "no key"}).getKey());
}

TEST(FaceBlob, CarriesTheFaceThenTheMovieAndItsSideFile) {
    const FaceBlobManager manager(settings(480));
    const LynraFaceFrame frame{marked(960, 1280), {"Pano", {0.25F, 0.2F, 0.75F, 0.6F}, "0.9", 80}};
    const QString movie = test::writeFile(cachesFolder() + "/movie", "frames");

    const auto blob = opened(manager.generateBlob(frame, movie, u"missing"_s, {{"quality", "80"}},
                                                  kNormalUpload, {{"retry", 1}}),
                             manager.getKey());

    EXPECT_EQ(std::tie(blob.type, blob.invtpType, blob.ruxToken, blob.serialize, blob.blobVersion),
              std::tuple("kface", "normal", "token", 2, ""));
    EXPECT_EQ(blob.scoreStr, R"({"quality":"80"})");
    EXPECT_EQ(blob.extInfoStr, R"({"retry":1})");
    ASSERT_EQ(blob.elements.size(), 3);
    const QImage picture = pictureIn(blob.elements[0]);
    EXPECT_EQ(picture.size(), QSize(480, 640));
    EXPECT_TRUE(isRed(picture.pixel(10, 10)));
    EXPECT_EQ(blob.elements[0].faceInfos.at(0).rect, gateway::Rect({120, 128, 360, 384}));
    EXPECT_THAT(blob.elements[0].faceInfos.at(0).points, testing::IsEmpty());
    EXPECT_EQ(std::tie(blob.elements[1].subType, blob.elements[1].content),
              std::tuple("mp4Video", "frames"));
    EXPECT_EQ(std::tie(blob.elements[2].subType, blob.elements[2].content),
              std::tuple("extInfo", ""));
}

TEST(MonitorBlobs, HoldSmallNumberedPicturesUntilCleared) {
    const FaceBlobManager face(settings(480));
    DocBlobManager document(settings(480));
    EXPECT_FALSE(document.generateMonitorBlob());
    const QList<QImage> images{marked(480, 640), marked(480, 640)};
    for (const QImage& image : images) {
        document.addMonitorImage(image);
    }

    for (const auto& [blob, type] :
         {std::pair(opened(face.dataWithSurveillance(images, "token", {}), face.getKey()), ""),
          std::pair(opened(document.generateMonitorBlob(), document.getKey()), "kdoc")}) {
        EXPECT_EQ(std::tie(blob.type, blob.invtpType, blob.ruxToken, blob.extInfoStr),
                  std::tuple(type, "monitor", "token", ""));
        ASSERT_EQ(blob.elements.size(), 2);
        EXPECT_EQ(blob.elements[1].idx, 1);
        EXPECT_EQ(blob.elements[1].subType, "Surveillance");
        EXPECT_EQ(pictureIn(blob.elements[1]).size(), QSize(160, 213));
    }
    document.clearMonitor();
    EXPECT_FALSE(document.generateMonitorBlob());
}

TEST(DocBlob, WidensTheRegionAndMapsTheCornersInSinglePrecision) {
    const struct {
        QSize picture;
        QRectF roi;
        qint64 width;
        LYQuad corners;
        QSize output;
        std::vector<Point> points;
    } cases[] = {
        {{1024, 2048},
         {256, 512, 256, 512},
         192,
         {0.375F, 0.375F, 0.5625F, 0.75F},
         {192, 384},
         {{96, 192}, {192, 576}, {-96, -192}, {-96, -192}}},
        {{1080, 1920},
         {100, 200, 400, 300},
         480,
         {0.25F, 0.125F},
         {480, 360},
         {{215, 92}, {0, -99}, {0, -99}, {0, -99}}},
        {{1080, 1920},
         {400, 600, 800, 400},
         0,
         {1, 0.5F},
         {880, 600},
         {{717, 460}, {-162, -499}, {-162, -499}, {-162, -499}}},
        {{100, 200}, {}, 0, {0.5F, 0.25F}, {100, 200}, {{50, 50}, {}, {}, {}}},
    };
    for (const auto& [picture, roi, width, corners, output, points] : cases) {
        const DocBlobManager manager(settings(width, roi));
        const LynraDocFrame frame{marked(picture.width(), picture.height()),
                                  {.docType = "card", .subType = "docimage", .page = 2},
                                  corners};
        const auto blob = opened(manager.generateBlobWithInfo({frame}), manager.getKey());

        EXPECT_EQ(pictureIn(blob.elements.at(0)).size(), output);
        EXPECT_EQ(blob.elements.at(0).docInfo.region, points) << QDebug::toString(roi);
        EXPECT_EQ(std::tie(blob.version, blob.type, blob.blobVersion),
                  std::tuple("1", "doc", "1.0"));
        EXPECT_EQ(blob.collectInfoStr, R"({"docType":"card","pageNo":2,"picSize":)" +
                                           std::to_string(picture.width() * picture.width() * 4) +
                                           "}");
    }
    EXPECT_FALSE(DocBlobManager(settings(0)).generateBlobWithInfo({}));
}

TEST(DocBlob, SendsOnlyWhatLiesInTheCamerasPicture) {
    // A webcam's picture lies as a band across the frame.
    const QRectF band(0, 600, 1080, 720);
    const std::pair<QRectF, QSize> cases[] = {
        {{}, {1080, 720}},
        {{0, 500, 1080, 400}, {1080, 400}},
        {{200, 800, 400, 200}, {600, 300}},
        {{0, 100, 1080, 100}, {1080, 720}},
    };
    for (const auto& [roi, output] : cases) {
        LynraUploadConfig config = settings(0, roi);
        config.picture = band;
        const DocBlobManager manager(config);
        const LynraDocFrame frame{marked(1080, 1920), {.docType = "card", .page = 1}, {}};
        const auto blob = opened(manager.generateBlobWithInfo({frame}), manager.getKey());
        EXPECT_EQ(pictureIn(blob.elements.at(0)).size(), output) << QDebug::toString(roi);
    }
}

QByteArray decrypted(const QVariant& base64, const QByteArray& wrappedKey, gateway::KeyName name) {
    const auto unwrapped = gateway::Keys().unwrap(wrappedKey.toStdString()).value();
    EXPECT_EQ(unwrapped.wrappedFor, name);
    const std::string sealed = QByteArray::fromBase64(base64.toByteArray()).toStdString();
    return QByteArray::fromStdString(unwrapped.key.decrypt(sealed).value());
}

TEST(PageBlob, IsReadableJsonAroundEncryptedPictures) {
    QByteArray json;
    QByteArray key;
    LynraH5BlobManager::generateDocMonitorBlob({marked(200, 100)}, 2, 0.5, 100,
                                               [&](const auto& blob, const auto& wrappedKey, bool) {
                                                   json = blob.value();
                                                   key = wrappedKey.value();
                                               });

    const QString content =
        QJsonDocument::fromJson(json)["blob"]["blobElem"][0]["content"].toString();
    EXPECT_EQ(QImage::fromData(decrypted(content, key, gateway::KeyName::Test)).size(),
              QSize(100, 50));
    EXPECT_EQ(parseJson(json.replace(content.toUtf8(), "")), parseJson(R"({
        "meta": {"version": "1.0", "type": "kface", "scoreStr": "", "collectInfoStr": "",
                 "invtpType": "", "ruxToken": "", "extInfoStr": "", "serialize": 1},
        "blob": {"blobVersion": "", "blobElem": [{"type": "face", "subType": "Pano", "idx": 0,
                 "version": "1.0", "content": "", "faceInfos": [], "docInfo": null}]}})"));
}

TEST(PageBlob, TheBehaviourLogOpensWithItsKeyOrIsNotSent) {
    const QVariantMap envelope = LynraH5BlobManager::getH5BehaveLog("tap, é", 0);
    const QByteArray key = QByteArray::fromBase64(envelope["behavLogSig"].toByteArray());
    EXPECT_EQ(decrypted(envelope["behavLog"], key, gateway::KeyName::Online), "tap, é"_ba);

    KestovaMutableSetting::getInstance().setTestPubkey(u"no key"_s);
    EXPECT_THAT(LynraH5BlobManager::getH5BehaveLog("tap", 1), testing::IsEmpty());
    KestovaMutableSetting::getInstance().setTestPubkey(std::nullopt);
}

} // namespace
} // namespace kestova
