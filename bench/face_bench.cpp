// The live face screen and the liveness movie. Both must fit, with the engine, into a frame's 33
// ms; painting may take a quarter of that.

#include "face/tasks/multiaction/video_writer.h"
#include "face/views/ball_guide.h"
#include "face/views/camera_window.h"
#include "face/views/circular_view.h"
#include "face/views/controllers.h"
#include "platform/devices/clip_reader.h"
#include "platform/storage/bundle.h"
#include "platform/storage/files.h"
#include "platform/storage/folders.h"
#include "support/screen.h"
#include "support/wait.h"

#include <benchmark/benchmark.h>

namespace kestova {
namespace {

QList<QImage> sampleFrames() {
    const auto clip = ClipReader::open(MainBundle::resourcePath(u"samples/face.mp4"_s));
    QList<QImage> frames;
    while (frames.size() < kCameraFramesPerSecond) {
        frames << clip->nextFrame();
    }
    return frames;
}

/// The scan screen at its busiest: picture, ring, tip and ball guide.
struct LiveScreen {
    LiveScreen() {
        const auto page = std::make_shared<NVXLynraViewController>();
        const auto navigation = NavigationController::withRoot<KFaceNavigationController>(page);
        const auto preview = std::make_shared<CameraPreview>();
        preview->setVideoGravity(Gravity::AspectFill);
        preview->setMirrored(true);
        preview->setFrame(sampleFrames().first());

        view = new HXECircularView(page->view());
        view->addCameraPreviewLayer(preview);
        view->showBottomTip(u"Slowly turn your head left"_s);
        view->showBrandTip(u"Powered by KESTOVA"_s);
        view->showPercent(1);
        (new NVXBallViewManager(view))->showBallView(true);
        screen.host()->present(navigation, false);
        (void)test::waitUntil([&] { return screen.colorAt(kEndOfRing).red() < kFilledRed; });
    }

    static constexpr QPoint kEndOfRing{216, 395};
    static constexpr int kFilledRed = 60;

    test::Screen screen;
    HXECircularView* view = nullptr;
};

void paintCameraFrame(benchmark::State& state) {
    const LiveScreen live;
    QWidget* window = live.screen.find<FaceCameraWindow>();
    for (auto _ : state) {
        window->repaint();
    }
}

void paintFlashColor(benchmark::State& state) {
    const LiveScreen live;
    bool isRed = false;
    for (auto _ : state) {
        isRed = !isRed;
        live.view->changeBackGroudColor(isRed ? Qt::red : Qt::blue);
    }
}

void recordMovieFrame(benchmark::State& state) {
    const QList<QImage> frames = sampleFrames();
    KSVVideoWriter writer(joinPath(cachesFolder(), u"movie.mov"_s), frames.first().size());
    if (!writer.initializeMovieWithOutputSettings({}, kQuickTimeMovieFileType)) {
        state.SkipWithError("the movie did not start");
    }
    qsizetype index = 0;
    for (auto _ : state) {
        writer.addImage(frames[index++ % frames.size()]);
    }
}

BENCHMARK(paintCameraFrame)->Unit(benchmark::kMillisecond);
BENCHMARK(paintFlashColor)->Unit(benchmark::kMillisecond);
BENCHMARK(recordMovieFrame)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace kestova
