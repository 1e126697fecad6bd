// vectors/ holds small nets with random weights, and what ncnn computes for them and for pixels.

#include "support/engine/mats.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gmock/gmock.h>

#include <map>

namespace kestova::test {
namespace {

using ncnn::Mat;
using testing::FloatNear;
using testing::Pointwise;

// A function that returns a value cannot use ASSERT. A missing file is recorded as a failure and
// read as empty, and for the JSON files the callers then stop at their check for cases.
QByteArray readVector(const QString& name) {
    QFile file(QStringLiteral(KESTOVA_NET_VECTORS "/") + name);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name.toStdString();
    return file.readAll();
}

// Turns signed characters into unsigned bytes, so -1 becomes 255.
Bytes bytesOf(const QByteArray& bytes) {
    return {bytes.begin(), bytes.end()};
}

// JSON holds doubles, which are narrowed to the type asked for. A value that is no array gives an
// empty vector.
template <typename Number>
std::vector<Number> numbersOf(const QJsonValue& array) {
    std::vector<Number> numbers;
    for (const QJsonValue number : array.toArray()) {
        numbers.push_back(static_cast<Number>(number.toDouble()));
    }
    return numbers;
}

// The channel count is not read from the JSON; matOf gets just the sides and the values.
Mat matFrom(const QJsonValue& json) {
    return matOf(json["w"].toInt(), json["h"].toInt(), numbersOf<float>(json["values"]));
}

// The shape is compared apart from the values, because 2 by 3 and 3 by 2 flatten to the same list.
// Putting its four numbers in one vector shows them together on a failure.
void expectSame(const Mat& actual, const QJsonValue& expected, float tolerance) {
    EXPECT_EQ((std::vector{actual.dims, actual.w, actual.h, actual.c}),
              (std::vector{expected["dims"].toInt(), expected["w"].toInt(), expected["h"].toInt(),
                           expected["c"].toInt()}));
    EXPECT_THAT(valuesOf(actual),
                Pointwise(FloatNear(tolerance), numbersOf<float>(expected["values"])));
}

TEST(ReferenceVectors, NetsAgree) {
    for (const QString name : {"any_size_map", "cropped_squeezed", "edge_windows", "half_weights",
                               "pooled_dense", "residual_sparse_blobs", "sampled_grid"}) {
        // A net's three files share one stem: the binary parameters, the weights and the JSON with
        // its cases.
        const NetFiles files{bytesOf(readVector(name + ".param.bin")),
                             bytesOf(readVector(name + ".bin"))};
        const QJsonArray cases = QJsonDocument::fromJson(readVector(name + ".json")).array();
        // Missing or broken JSON parses to an empty array, and the loop below would then pass
        // without comparing anything.
        ASSERT_FALSE(cases.isEmpty());
        SCOPED_TRACE(name.toStdString());
        ncnn::Net net;
        ASSERT_TRUE(load(net, files));
        for (const QJsonValue example : cases) {
            const QJsonObject outputs = example["outputs"].toObject();
            for (const QString& blob : outputs.keys()) {
                // The keys of "outputs" are blob numbers written as text. The net runs anew for
                // each blob, so inner blobs can be compared as well as the last.
                expectSame(run(net, matFrom(example["input"]), blob.toInt()), outputs[blob], 1e-4F);
            }
        }
    }
}

// Rebuilds the call from its recorded arguments. The target size is taken from the expected
// output, so a case does not list it twice.
Mat fromPixels(const QJsonValue& example) {
    const std::map<QString, int> types{
        {"PIXEL_RGB", Mat::PIXEL_RGB},
        {"PIXEL_BGR2RGB", Mat::PIXEL_BGR2RGB},
        {"PIXEL_BGR2GRAY", Mat::PIXEL_BGR2GRAY},
        {"PIXEL_RGB2GRAY", Mat::PIXEL_RGB2GRAY},
        {"PIXEL_GRAY2RGB", Mat::PIXEL_GRAY2RGB},
        {"PIXEL_RGBA2BGR", Mat::PIXEL_RGBA2BGR},
        {"PIXEL_RGBA2GRAY", Mat::PIXEL_RGBA2GRAY},
    };
    const Bytes pixels = numbersOf<std::uint8_t>(example["bytes"]);
    // An unknown type name makes at() throw, which fails the test instead of converting with a
    // wrong type. The stride is the length of a source row in bytes, so rows may carry padding.
    // ncnn writes into a matrix of its own, so the local pixels may go when this returns.
    return Mat::from_pixels_resize(pixels.data(), types.at(example["type"].toString()),
                                   example["w"].toInt(), example["h"].toInt(),
                                   example["stride"].toInt(), example["output"]["w"].toInt(),
                                   example["output"]["h"].toInt());
}

TEST(ReferenceVectors, PixelFunctionsAgree) {
    const QJsonArray cases = QJsonDocument::fromJson(readVector("pixels.json")).array();
    // As with the nets, no cases must not count as agreement.
    ASSERT_FALSE(cases.isEmpty());
    for (const QJsonValue example : cases) {
        const QString call = example["call"].toString();
        const QJsonValue expected = example["output"];
        SCOPED_TRACE((call + example["type"].toString()).toStdString());
        Mat actual;
        if (call == "from_pixels_resize") {
            actual = fromPixels(example);
        } else if (call == "resize_bilinear") {
            resize_bilinear(matFrom(example["input"]), actual, expected["w"].toInt(),
                            expected["h"].toInt());
        } else {
            // Any other name lands here, so a vector for a fourth function needs a branch of its
            // own above.
            copy_cut_border(matFrom(example["input"]), actual, example["top"].toInt(),
                            example["bottom"].toInt(), example["left"].toInt(),
                            example["right"].toInt());
        }
        expectSame(actual, expected, 1e-4F);
    }
}

} // namespace
} // namespace kestova::test
