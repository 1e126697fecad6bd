// kestova-pack and kestova-inspect, run as a user would run them.

#include "platform/runtime/literals.h"
#include "platform/storage/files.h"
#include "support/engine/net_builder.h"
#include "support/engine/tiny_model.h"
#include "support/files.h"

#include <QFileInfo>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

#include <gmock/gmock.h>

#include <cstring>
#include <vector>

namespace kestova::test {
namespace {

using testing::HasSubstr;

// What a program left behind: its exit code, one object for each line of standard output, and
// standard error as text. A line that is no JSON object becomes an empty object.
struct Outcome {
    int exitCode = 0;
    std::vector<QJsonObject> lines;
    std::string errors;
};

QByteArray toByteArray(const Bytes& bytes) {
    // The length is passed along, so zero bytes within the data do not cut it short.
    return {reinterpret_cast<const char*>(bytes.data()), std::ssize(bytes)};
}

class ModelTools : public testing::Test {
protected:
    Outcome run(const QString& program, const QStringList& arguments) {
        QProcess process;
        // Relative names such as model.dat thus land in the temporary folder, which each test has
        // to itself.
        process.setWorkingDirectory(folder.path());
        process.start(program, arguments);
        // An EXPECT, because the ASSERT macros return without a value and this method has one to
        // give. By default the wait ends after 30 seconds.
        EXPECT_TRUE(process.waitForFinished());
        Outcome outcome{.exitCode = process.exitCode(),
                        .errors = process.readAllStandardError().toStdString()};
        // True only while a whole line with its newline is buffered, so an unterminated last line
        // would not be counted.
        while (process.canReadLine()) {
            outcome.lines.push_back(QJsonDocument::fromJson(process.readLine()).object());
        }
        return outcome;
    }

    Outcome pack(const ModelNets& nets = tinyNets()) {
        // Each net becomes two files under the name the program looks for: the eye net goes to
        // nets/eye.param.bin and nets/eye.bin.
        for (const auto& [name, net] : {std::pair{"pnet"_L1, nets.proposal},
                                        {"rnet"_L1, nets.refinement},
                                        {"landmarks"_L1, nets.landmarks},
                                        {"quality"_L1, nets.quality},
                                        {"eye"_L1, nets.eye},
                                        {"antispoof"_L1, nets.antiSpoof},
                                        {"card"_L1, nets.card}}) {
            writeFile(folder.filePath("nets/" + name + ".param.bin"), toByteArray(net.structure));
            writeFile(folder.filePath("nets/" + name + ".bin"), toByteArray(net.weights));
        }
        return run(QStringLiteral(KESTOVA_PACK), {u"nets"_s, u"model.dat"_s});
    }

    Outcome inspect(const QStringList& arguments) {
        return run(QStringLiteral(KESTOVA_INSPECT),
                   QStringList{u"--model"_s, u"model.dat"_s} + arguments);
    }

    static QImage toImage(const LYFrame& frame) {
        // A QImage made over foreign memory does not own it. The copy does, so the picture may
        // outlive the frame.
        return QImage(frame.data, frame.width, frame.height, QImage::Format_RGB32).copy();
    }

    void savePicture(const QString& name, const LYFrame& frame) {
        ASSERT_TRUE(toImage(frame).save(folder.filePath(name)));
    }

    QTemporaryDir folder;
};

TEST_F(ModelTools, PackKeepsTheOldFileWhenANetBreaksItsContract) {
    ASSERT_EQ(pack().exitCode, 0);
    ModelNets nets = tinyNets();
    // This net writes blob 26 but not 31, and the error must name the net and the blob it lacks.
    nets.eye = constantNet(3, {{26, {1}}});

    const Outcome outcome = pack(nets);
    EXPECT_EQ(outcome.exitCode, 1);
    EXPECT_THAT(outcome.errors, HasSubstr("eye: blob 31"));
    // Compared with the file of the untouched nets, byte for byte: the failed second run must not
    // have altered what the first one wrote.
    EXPECT_EQ(readFile(folder.filePath(u"model.dat"_s)), toByteArray(writeModelFile(tinyNets())));
}

TEST_F(ModelTools, UnpackGivesTheNetsThatPackTookIn) {
    ModelNets nets = tinyNets();
    // An eye net that writes both blobs the contract asks for, 26 with one bias and 31 with two,
    // through several layers and a split.
    nets.eye = NetBuilder()
                   .meanPool(0, 1, 32)
                   .split(1, {2, 3})
                   .dense(2, 26, Floats(3), {0.5F})
                   .dense(3, 31, Floats(6), {1, 0})
                   .build();
    ASSERT_EQ(pack(nets).exitCode, 0);

    ASSERT_EQ(
        run(QStringLiteral(KESTOVA_PACK), {u"--unpack"_s, u"model.dat"_s, u"again"_s}).exitCode, 0);
    EXPECT_EQ(readFile(folder.filePath(u"again/eye.bin"_s)), toByteArray(nets.eye.weights));
    EXPECT_EQ(readFile(folder.filePath(u"again/card.param.bin"_s)),
              toByteArray(nets.card.structure));
    // The round trip is closed here: the unpacked folder serves as input, and the result must
    // equal the file made directly from the nets in memory.
    ASSERT_EQ(run(QStringLiteral(KESTOVA_PACK), {u"again"_s, u"repacked.dat"_s}).exitCode, 0);
    EXPECT_EQ(readFile(folder.filePath(u"repacked.dat"_s)), toByteArray(writeModelFile(nets)));
}

TEST_F(ModelTools, UnpackRefusesWhatIsNoModelFile) {
    writeFile(folder.filePath(u"model.dat"_s), "1.0 but nothing more");
    const Outcome outcome =
        run(QStringLiteral(KESTOVA_PACK), {u"--unpack"_s, u"model.dat"_s, u"nets"_s});
    EXPECT_EQ(outcome.exitCode, 1);
    EXPECT_THAT(outcome.errors, HasSubstr("is no model file"));
    // This test never calls pack, which would make the folder itself, so its absence shows that
    // the refusal came before any output.
    EXPECT_FALSE(QFileInfo::exists(folder.filePath(u"nets"_s)));
}

TEST_F(ModelTools, InspectPrintsALineForEachPictureAndGoesOnAfterABadOne) {
    ASSERT_EQ(pack().exitCode, 0);
    savePicture(u"face.png"_s, paint(FaceScene{}));
    savePicture(u"empty.png"_s, paint(FaceScene{.side = 0}));

    // The missing picture stands in the middle, so the line for empty.png shows that the program
    // went on. The missing one gives no line, only an error and exit code 1, hence two lines for
    // three names.
    const Outcome outcome = inspect(
        {u"face"_s, u"--overlay"_s, u"drawn"_s, u"face.png"_s, u"missing.png"_s, u"empty.png"_s});
    EXPECT_EQ(outcome.exitCode, 1);
    EXPECT_THAT(outcome.errors, HasSubstr("missing.png"));
    ASSERT_EQ(outcome.lines.size(), 2);

    const QJsonObject face = outcome.lines[0];
    EXPECT_EQ(face["file"].toString(), u"face.png"_s);
    // Falls back to -1, because a missing key would otherwise read as the expected 0. The true
    // further down does the same for a missing \"found\".
    EXPECT_EQ(face["message"].toInt(-1), 0);
    EXPECT_EQ(face["attributes"]["prism"].toDouble(), 0.125);
    ASSERT_EQ(face["points"].toArray().size(), 106);
    // Rounded to a whole pixel, so that the same point can be looked up in the overlay. It may be
    // off by less than 30 pixels, across and down added: (250, 335) is off by 10 + 15 = 25.
    const QPoint nose =
        QPointF(face["points"][46][0].toDouble(), face["points"][46][1].toDouble()).toPoint();
    EXPECT_LT((nose - QPoint(240, 320)).manhattanLength(), 30);
    EXPECT_EQ(QImage(folder.filePath(u"drawn/face.png-0000.png"_s)).pixelColor(nose),
              QColor(Qt::red));

    EXPECT_FALSE(outcome.lines[1]["found"].toBool(true));
    EXPECT_EQ(outcome.lines[1]["message"].toInt(), 1);
}

TEST_F(ModelTools, InspectPrintsEveryFrameOfAClip) {
    ASSERT_EQ(pack().exitCode, 0);
    const LYFrame card = paint(CardScene{});
    QByteArray clip = "YUV4MPEG2 W480 H640 F30:1 Cmono\n";
    const QImage grey = toImage(card).convertToFormat(QImage::Format_Grayscale8);
    for (int frame = 0; frame < 3; ++frame) {
        // With Cmono a frame is one plane of 480 * 640 = 307,200 bytes. QImage pads its rows to
        // multiples of four bytes; 480 is one, so the buffer holds no padding and can be appended
        // whole.
        clip += "FRAME\n" +
                QByteArray(reinterpret_cast<const char*>(grey.constBits()), grey.sizeInBytes());
    }
    writeFile(folder.filePath(u"card.y4m"_s), clip);

    const Outcome outcome = inspect({u"card"_s, u"card.y4m"_s});
    ASSERT_EQ(outcome.lines.size(), 3) << outcome.errors;
    const QJsonObject last = outcome.lines[2];
    // Frames are counted from 0, so the third is number 2.
    EXPECT_EQ(last["frame"].toInt(), 2);
    EXPECT_EQ(last["message"].toInt(), 9);
    EXPECT_NEAR(last["points"][2][0].toDouble(), 400, 5);
    EXPECT_NEAR(last["points"][2][1].toDouble(), 420, 5);
}

TEST_F(ModelTools, InspectRefusesABrokenModel) {
    // Its layer writes blob 1,000,000 of the two that it counts.
    ModelNets farOutput = tinyNets();
    farOutput.card = NetBuilder().layer(LayerKind::ReLU, {0}, {1'000'000}).build();
    constexpr std::size_t kBlobCountOffset = 8;
    constexpr std::int32_t kBlobCount = 2;
    // Overwritten after the build, so that only the count disagrees with the layer; the four bytes
    // at offset 8 now say 2.
    std::memcpy(&farOutput.card.structure[kBlobCountOffset], &kBlobCount, sizeof kBlobCount);
    for (const QByteArray& model :
         {QByteArray("1.0 and nothing else"), toByteArray(writeModelFile(farOutput))}) {
        writeFile(folder.filePath(u"model.dat"_s), model);
        // No card.png exists, yet the error must be about the model, which therefore has to be
        // loaded before the picture matters.
        const Outcome outcome = inspect({u"card"_s, u"card.png"_s});
        EXPECT_EQ(outcome.exitCode, 1);
        EXPECT_THAT(outcome.errors, HasSubstr("cannot load the model"));
    }
}

} // namespace
} // namespace kestova::test
