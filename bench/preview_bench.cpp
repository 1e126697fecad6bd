#include "platform/devices/frames.h"
#include "platform/ui/camera_preview.h"
#include "platform/ui/images.h"
#include "side_by_side.h"

#include <QPainter>

#include <benchmark/benchmark.h>

namespace kestova {
namespace {

constexpr QRect kScreen(0, 0, 375, 812);
constexpr QRect kRoundWindow(75, 176, 225, 225);
constexpr QSize kDocumentFrame(1080, 1920);

QImage greyImage(QSize size, int scale = 1) {
    QImage image(size * scale, QImage::Format_RGB32);
    image.setDevicePixelRatio(scale);
    image.fill(Qt::gray);
    return image;
}

std::shared_ptr<CameraPreview> previewOf(QSize frame) {
    auto preview = std::make_shared<CameraPreview>();
    preview->setVideoGravity(Gravity::AspectFill);
    preview->setFrame(greyImage(frame));
    return preview;
}

// The argument is the screen's scale.

void copyScreen(benchmark::State& state) {
    QImage screen = greyImage(kScreen.size(), static_cast<int>(state.range()));
    const QImage ready = screen.copy();
    for (auto _ : state) {
        QPainter(&screen).drawImage(0, 0, ready);
    }
}

void paintDocumentPreview(benchmark::State& state) {
    QImage screen = greyImage(kScreen.size(), static_cast<int>(state.range()));
    const auto preview = previewOf({1080, 1920});
    for (auto _ : state) {
        QPainter painter(&screen);
        preview->paint(painter, kScreen);
    }
}

void paintFacePreview(benchmark::State& state) {
    QImage screen = greyImage(kScreen.size(), static_cast<int>(state.range()));
    const auto preview = previewOf({480, 640});
    preview->setMirrored(true);
    QPainterPath circle;
    circle.addEllipse(kRoundWindow);
    for (auto _ : state) {
        QPainter painter(&screen);
        preview->paint(painter, kRoundWindow, circle);
    }
}

void blurFaceFrame(benchmark::State& state) {
    const QImage frame = greyImage({480, 640});
    for (auto _ : state) {
        benchmark::DoNotOptimize(blurred(frame, 10));
    }
}

// The argument is the height of a 16:9 webcam's picture, which becomes a band of a document frame.
void fitWebcamToDocumentFrame(benchmark::State& state) {
    const auto height = static_cast<int>(state.range());
    const QImage picture = greyImage({height * 16 / 9, height});
    const QSize band = wideBandSize(picture.size(), kDocumentFrame);
    const QImage frame = greyImage(kDocumentFrame);
    measureSideBySide(
        state,
        [&] { benchmark::DoNotOptimize(frameAround(fitToFrame(picture, band), kDocumentFrame)); },
        [&] { benchmark::DoNotOptimize(frame.copy()); });
}

BENCHMARK(copyScreen)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);
BENCHMARK(paintDocumentPreview)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);
BENCHMARK(paintFacePreview)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);
BENCHMARK(blurFaceFrame)->Unit(benchmark::kMillisecond);
BENCHMARK(fitWebcamToDocumentFrame)->Arg(720)->Arg(1080)->Iterations(60);

} // namespace
} // namespace kestova
