/*
 * Times what one camera frame costs a document scan: the engine's judgement of it, run in the
 * background, and then the painting of the preview, the scan view and the rest of the screen. The
 * view has to exist before the engine, because the corners of its frame go into the engine's
 * configuration. The engine reports through a delegate that keeps its last state, and the paint
 * step reads that state to update the view. Both parts are timed by hand and added up as the
 * iteration's time.
 */
#include "document/classes.h"
#include "document/config/engine_parameters.h"
#include "document/views/screens/fancy_frame_scan_view.h"
#include "document/views/screens/fancy_scan_view.h"
#include "document/views/screens/scan_with_confirm_view.h"
#include "document/views/view_controller.h"
#include "engine_service/document/doc_service.h"
#include "engine_service/model_download_service.h"
#include "platform/ui/camera_preview.h"
#include "platform/ui/screen_metrics.h"
#include "support/sessions/document_session.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <limits>

namespace kestova {
namespace {

using gateway::CaptureMode;

double secondsOf(const Work& work) {
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

/// Keeps what the engine saw, for the view.
struct LatestState : LynraDocDelegate {
    // Each update overwrites the one before, so a paint shows the newest state and no history.
    void onUpdate(const LynraDocAttr&, const LynraDocState& latest) override { state = latest; }
    void onFinish(qint64, const LynraDocFrame&) override {}

    LynraDocState state;
};

// Any mode but the first two gets the framed view, which takes its `coll` after construction; the
// tracking view gets none.
OstraKSVDocView* makeView(CaptureMode mode, const KSVCfgColl& coll, QWidget* parent) {
    if (mode == CaptureMode::ScanWithConfirm) {
        return new KSVScanWithConfirmCameraView(coll, true, parent);
    }
    if (mode == CaptureMode::Tracking) {
        return new OstraKSVFancyScanCameraView(parent);
    }
    auto* view = new OstraKSVFancyFrameScanCameraView(parent);
    view->setColl(coll, true);
    return view;
}

/// An engine that judges the page against the view's frame, and never finishes.
std::shared_ptr<LynraDocService> startEngine(CaptureMode mode, const KSVAlgoCfgModules& page,
                                             const KSVScanCameraProtocol& view) {
    // The recorder is itself the callback. A wait that fails and a null service both end in null,
    // which the caller reports as a model that does not load.
    const test::Recorder<std::shared_ptr<LynraDocService>> started;
    LynraDocService::initWithScanDoc(shippedModelPath(), started);
    if (!started.waitFor() || !started.last()) {
        return nullptr;
    }
    // Flattened to x, y, x, y, so four corners become eight numbers.
    QVariantList corners;
    for (const QPointF corner : view.frameCornerArray()) {
        corners << corner.x() << corner.y();
    }
    // A copy, so the page's own configuration keeps its stack time. The largest int keeps the
    // engine from finishing while frames are still being timed.
    KSVScanAlgorithm algorithm = page.scanAlgorithm.front();
    algorithm.stackTime = std::numeric_limits<int>::max();
    started.last()->setUploadConfig(
        {}, LynraDocAlgConfig{.captureMode = qToUnderlying(mode),
                              .algParam = mode == CaptureMode::ScanWithConfirm
                                              ? edgeScanParameters(algorithm, corners, {})
                                              : trackingParameters(algorithm, corners)});
    return started.last();
}

// A view has one of two interfaces. The pointer cast probes for the first; the reference cast then
// throws std::bad_cast for a view that has neither.
void show(const LynraDocState& state, OstraKSVDocView* view) {
    if (auto* fancy = dynamic_cast<OstraKSVFancyScanViewProtocol*>(view)) {
        fancy->updateLocation(state.points);
        fancy->updateMessage(state.messageCode);
    } else {
        dynamic_cast<KSVSampleScanCameraProtocol&>(*view).ligthAllFrame(state.top);
    }
}

/// One 1080 x 1920 frame through the engine, and then the whole screen painted. "frameShare" is
/// the part of the time between two frames that both take together, and must stay below a half.
void scanAndPaint(benchmark::State& state, CaptureMode mode, bool showsCard) {
    document::registerClasses();
    const test::FakeDisplay display;
    const test::Screen screen;
    const auto controller = std::make_shared<OstraKDocViewController>();
    screen.host()->present(NavigationController::withRoot<KDocNavigationController>(controller),
                           false);
    // Made before the document view under the same parent, so the later sibling is stacked above
    // the picture.
    const auto preview = std::make_shared<CameraPreview>();
    (new CameraPreviewView(preview, controller->view()))->show();

    const auto page = KSVAlgoCfgModules::modelFromJson(QString::fromStdString(
        documentConfig(gateway::Document::IdentityCard, mode)["modules"][0].dump()));
    OstraKSVDocView* view = makeView(mode, page.coll, controller->view());
    view->show();
    view->stateDidUpdate(CaptureState::Capturing);
    const auto service = startEngine(mode, page, dynamic_cast<KSVScanCameraProtocol&>(*view));
    if (!service) {
        state.SkipWithError("the model does not load");
        return;
    }
    const auto latest = std::make_shared<LatestState>();
    service->setDelegate(latest);

    const QImage card = test::sampleCard(1).convertToFormat(QImage::Format_RGB32);
    // A strip from above the card, stretched to the full size: with the card's top at row 400, the
    // first 200 rows. It has the background's look but no card to find.
    const QImage table =
        card.copy(0, 0, card.width(), test::kSampleCardRect.top() / 2).scaled(card.size());
    const QImage& frame = showsCard ? card : table;
    // Sized in device pixels: a 360 x 640 screen at scale 3 needs 1080 x 1920. The ratio set next
    // lets the widget paint in its own units and still fill the canvas.
    QImage canvas(screenSize() * screenScale(), QImage::Format_RGB32);
    canvas.setDevicePixelRatio(screenScale());
    double engineTotal = 0;
    double paintTotal = 0;
    for (auto _ : state) {
        double engine = 0;
        // The clock runs inside the background job, so handing the job over is not counted.
        test::runInBackground([&] { engine = secondsOf([&] { service->processImage(frame); }); });
        const double paint = secondsOf([&] {
            preview->setFrame(frame);
            show(latest->state, view);
            screen.widget()->render(&canvas);
        });
        state.SetIterationTime(engine + paint);
        engineTotal += engine;
        paintTotal += paint;
    }
    const auto perFrame = [](double total) {
        return benchmark::Counter(total, benchmark::Counter::kAvgIterations);
    };
    state.counters["engineMs"] = perFrame(1000 * engineTotal);
    state.counters["paintMs"] = perFrame(1000 * paintTotal);
    // Seconds for each frame times frames in a second: 10 ms for both parts at 30 frames a second
    // would give 0.3.
    state.counters["frameShare"] = perFrame((engineTotal + paintTotal) * kCameraFramesPerSecond);
}

// Manual time is required here, since scanAndPaint reports its own through SetIterationTime.
void inMilliseconds(benchmark::internal::Benchmark* benchmark) {
    benchmark->UseManualTime()->Unit(benchmark::kMillisecond);
}

BENCHMARK_CAPTURE(scanAndPaint, edges, CaptureMode::ScanWithConfirm, true)->Apply(inMilliseconds);
BENCHMARK_CAPTURE(scanAndPaint, searching, CaptureMode::Tracking, false)->Apply(inMilliseconds);
BENCHMARK_CAPTURE(scanAndPaint, tracking, CaptureMode::Tracking, true)->Apply(inMilliseconds);
BENCHMARK_CAPTURE(scanAndPaint, framed, CaptureMode::FramedTracking, true)->Apply(inMilliseconds);

} // namespace
} // namespace kestova
