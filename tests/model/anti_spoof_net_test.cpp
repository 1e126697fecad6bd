// The shipped anti-spoof net against the framework that trained the two open nets inside it.
// vectors/ holds two frames of the sample clip as the engine shows them to the net, and the
// blobs that PyTorch computes for them: each open net's probabilities and their fused score; the
// net's last blob also takes the engine's own anti-spoof branch, as ncnn computes it.

#include "engine/model/net_run.h"
#include "support/engine/samples.h"

#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gmock/gmock.h>

namespace kestova::test {
namespace {

using testing::FloatNear;
using testing::Pointwise;

QByteArray readVector(const QString& name) {
    QFile file(QStringLiteral(KESTOVA_MODEL_VECTORS "/") + name);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name.toStdString();
    return file.readAll();
}

ncnn::Mat inputOf(const QImage& picture) {
    const QImage rgb = picture.convertToFormat(QImage::Format_RGB888);
    std::vector<std::uint8_t> bgr;
    for (int y = 0; y < rgb.height(); ++y) {
        const uchar* row = rgb.constScanLine(y);
        for (int x = 0; x < rgb.width(); ++x) {
            bgr.insert(bgr.end(), {row[3 * x + 2], row[3 * x + 1], row[3 * x]});
        }
    }
    ncnn::Mat input =
        ncnn::Mat::from_pixels(bgr.data(), ncnn::Mat::PIXEL_BGR, rgb.width(), rgb.height());
    normalise(input, kPixelMean, kPixelScale);
    return input;
}

std::vector<float> numbersOf(const QJsonValue& array) {
    std::vector<float> numbers;
    for (const QJsonValue number : array.toArray()) {
        numbers.push_back(static_cast<float>(number.toDouble()));
    }
    return numbers;
}

TEST(AntiSpoofNet, ComputesWhatItsSourceNetsDo) {
    ModelNet net;
    ASSERT_TRUE(loadShippedAntiSpoofNet(net, 1));
    const QJsonArray cases = QJsonDocument::fromJson(readVector("anti_spoof_net.json")).array();
    ASSERT_EQ(cases.size(), 2);
    for (const QJsonValue example : cases) {
        const QString picture = example["picture"].toString();
        SCOPED_TRACE(picture.toStdString());
        const QImage image(QStringLiteral(KESTOVA_MODEL_VECTORS "/") + picture);
        ASSERT_EQ(image.size(), QSize(192, 256));
        const QJsonObject outputs = example["outputs"].toObject();
        for (const QString& blob : outputs.keys()) {
            const std::vector<float> expected = numbersOf(outputs[blob]);
            // A fresh run for each blob: a light-mode run of ncnn frees what it has passed.
            const auto values = NetRun(net, inputOf(image)).values(blob.toInt(), expected.size());
            ASSERT_TRUE(values) << "blob " << blob.toStdString();
            EXPECT_THAT(*values, Pointwise(FloatNear(1e-4F), expected))
                << "blob " << blob.toStdString();
        }
    }
}

} // namespace
} // namespace kestova::test
