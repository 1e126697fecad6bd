// kestova-inspect: plays pictures and clips through an engine and prints what it sees.

#include "engine/support/trace.h"
#include "models/inspect/inspector.h"
#include "models/inspect/overlay.h"
#include "platform/devices/clip_reader.h"
#include "platform/runtime/literals.h"
#include "platform/storage/bundle.h"
#include "platform/storage/files.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>

#include <chrono>
#include <cstdlib>
#include <iostream>
#include <stdexcept>
#include <utility>

namespace kestova {
namespace {

constexpr QLatin1StringView kShippedModel{"LynraService.bundle/lynra.face.dat"};
constexpr int kUsageError = 2;
/// One frame finds the face; the rest let tracking settle and fill the pose's smoothing.
constexpr int kStillFeeds = 7;

struct Job {
    std::unique_ptr<Inspector> (*makeInspector)(const Bytes& model) = nullptr;
    Bytes model;
    /// Empty for no overlays.
    QString overlayFolder;
};

[[noreturn]] void fail(const QString& reason) {
    throw std::runtime_error(reason.toStdString());
}

/// One file on its way through an engine of its own.
class Playback {
public:
    Playback(const Job& job, QString path)
        : job_(job), path_(std::move(path)), inspector_(job.makeInspector(job.model)) {}

    void feed(const QImage& picture) {
        // In memory this is B, G, R, A, and its rows have no padding.
        picture_ = picture.convertToFormat(QImage::Format_RGB32);
        const LYFrame frame(picture_.constBits(), picture_.width(), picture_.height(), 0,
                            LYFrameFormat::BGRA, LYFrameType::Camera, false);
        const auto start = std::chrono::steady_clock::now();
        inspector_->feed(frame);
        duration_ = std::chrono::steady_clock::now() - start;
    }

    /// Reports the last frame fed.
    void report() {
        const Finding finding = inspector_->finding();
        print(finding);
        if (!job_.overlayFolder.isEmpty()) {
            saveOverlay(finding);
        }
        ++frameIndex_;
    }

private:
    void print(const Finding& finding) const {
        QJsonArray points;
        for (const QPointF& point : finding.points) {
            points.append(QJsonArray{point.x(), point.y()});
        }
        const QJsonObject line{{"file", path_},
                               {"frame", frameIndex_},
                               {"found", finding.found},
                               {"message", finding.message},
                               {"attributes", finding.attributes},
                               {"points", points},
                               {"milliseconds", duration_.count()}};
        std::cout << QJsonDocument(line).toJson(QJsonDocument::Compact).constData() << std::endl;
    }

    void saveOverlay(const Finding& finding) const {
        const QString name =
            QFileInfo(path_).fileName() + u"-%1.png"_s.arg(frameIndex_, 4, 10, QChar(u'0'));
        const QString target = joinPath(job_.overlayFolder, name);
        if (!drawOverlay(picture_, finding).save(target)) {
            fail("cannot write " + target);
        }
    }

    const Job& job_;
    QString path_;
    std::unique_ptr<Inspector> inspector_;
    QImage picture_;
    std::chrono::duration<double, std::milli> duration_{};
    int frameIndex_ = 0;
};

void play(const Job& job, const QString& path) {
    QString error;
    const std::unique_ptr<ClipReader> clip = ClipReader::open(path, &error);
    if (!clip) {
        fail("cannot read " + path + ": " + error);
    }
    Playback playback(job, path);
    const int feeds = clip->isStill() ? kStillFeeds : 1;
    for (QImage picture = clip->nextFrame(); !picture.isNull(); picture = clip->nextFrame()) {
        for (int i = 0; i < feeds; ++i) {
            playback.feed(picture);
        }
        playback.report();
    }
}

Job prepare(const QString& kind, const QString& modelPath, const QString& overlayFolder) {
    const std::optional<QByteArray> model = readFile(modelPath);
    if (!model) {
        fail("cannot read the model " + modelPath);
    }
    Job job{kind == "face"_L1 ? makeFaceInspector : makeCardInspector,
            {model->begin(), model->end()},
            overlayFolder};
    if (!job.makeInspector(job.model)) {
        fail("the engine cannot load the model " + modelPath);
    }
    if (!overlayFolder.isEmpty() && !QDir().mkpath(overlayFolder)) {
        fail("cannot make " + overlayFolder);
    }
    return job;
}

/// Reports a failure of `step` and says whether it went well.
bool attempt(const auto& step) {
    try {
        step();
        return true;
    } catch (const std::exception& error) {
        std::cerr << "kestova-inspect: " << error.what() << '\n';
        return false;
    }
}

int run(const QCoreApplication& application) {
    const QCommandLineOption model(u"model"_s, u"The model file; the shipped one by default."_s,
                                   u"file"_s, MainBundle::resourcePath(kShippedModel));
    const QCommandLineOption overlay(u"overlay"_s, u"Also draws each result into this folder."_s,
                                     u"folder"_s);
    QCommandLineParser parser;
    parser.setApplicationDescription(
        u"Prints one JSON object for each picture, and for each frame of a clip."_s);
    parser.addHelpOption();
    parser.addOptions({model, overlay});
    parser.addPositionalArgument(u"kind"_s, u"The engine to use."_s, u"face|card"_s);
    parser.addPositionalArgument(u"files"_s, u"Pictures and clips."_s, u"files..."_s);
    parser.process(application);

    const QStringList arguments = parser.positionalArguments();
    if (arguments.size() < 2 || (arguments[0] != "face"_L1 && arguments[0] != "card"_L1)) {
        std::cerr << parser.helpText().toStdString();
        return kUsageError;
    }

    setTraceEnabled(false);
    Job job;
    if (!attempt(
            [&] { job = prepare(arguments[0], parser.value(model), parser.value(overlay)); })) {
        return EXIT_FAILURE;
    }
    bool allPlayed = true;
    for (const QString& path : arguments.mid(1)) {
        allPlayed &= attempt([&] { play(job, path); });
    }
    return allPlayed ? EXIT_SUCCESS : EXIT_FAILURE;
}

} // namespace
} // namespace kestova

int main(int argc, char** argv) {
    return kestova::run(QCoreApplication(argc, argv));
}
