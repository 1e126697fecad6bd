/*
 * Surrounds a face capture with fake devices and its own resource folder, starts it, and checks
 * how it ended. The constructor switches to a temporary folder where the shipped bundles are links
 * and the model is a file of the test's own; the destructor switches back. A start method patches
 * a base JSON configuration with the test's changes and passes it on as a face protocol. Progress
 * is then read from the monitor records and the screen.
 */
#include "support/sessions/face_session.h"

#include "core/capture/toast_view.h"
#include "engine_service/model_download_service.h"
#include "face/monitor_records.h"
#include "kestova/identity_keys.h"
#include "kestova/resources.h"
#include "platform/storage/bundle.h"
#include "platform/storage/files.h"
#include "platform/storage/folders.h"
#include "support/files.h"
#include "support/scenes.h"

#include <QDir>
#include <QFile>

#include <nlohmann/json.hpp>

namespace kestova::test {
namespace {

using nlohmann::json;

constexpr char kInstantCapture[] =
    R"({"algorithm": {"stack_time": "0", "liveness_combination": ["NoLiveness"]}})";

// A merge patch joins objects key by key, replaces arrays whole, and removes a key whose value is
// null. {"algorithm": {"stack_time": null}} thus drops that key and keeps "liveness_combination".
// The settings are a copy, so the caller's stay as they were.
std::string patched(json settings, const std::string& patch) {
    settings.merge_patch(json::parse(patch));
    return settings.dump();
}

} // namespace

FaceSurroundings::FaceSurroundings() : shippedResources_(MainBundle::path()) {
    for (const QString& bundle : {u"KestovaKit.bundle"_s, u"BioAuthEngine.bundle"_s}) {
        QFile::link(joinPath(shippedResources_, bundle), resources_.filePath(bundle));
    }
    // Must come before `useModel`, which refuses to write while the model's path lies outside the
    // temporary folder.
    setResourceFolder(resources_.path());
    useModel(tinyNets());
    showNoFace();
}

FaceSurroundings::~FaceSurroundings() {
    setResourceFolder(shippedResources_);
}

void FaceSurroundings::useModel(const ModelNets& nets) {
    useModelFile(QByteArrayView(writeModelFile(nets)).toByteArray());
}

void FaceSurroundings::useModelFile(const QByteArray& bytes) {
    // Guards the shipped model from being overwritten when the shipped folder is in use, as it is
    // after `useSampleClip`. Call this before that method, not after.
    ASSERT_TRUE(shippedModelPath().startsWith(resources_.path()));
    writeFile(shippedModelPath(), bytes);
}

void FaceSurroundings::useSampleClip() {
    setResourceFolder(shippedResources_);
    camera.play(MainBundle::resourcePath(u"samples/face.mp4"_s));
}

void FaceSurroundings::useTheme(const QByteArray& resources, const QByteArray& strings) {
    // `emplace` destroys an earlier theme before it makes the new one, so two never exist at once
    // here.
    theme_.emplace(std::map<QString, QByteArray>{{u"resources.json"_s, resources},
                                                 {u"strings_default.json"_s, strings}});
}

void FaceSurroundings::showFace() {
    camera.show([](int index, QSize) {
        // Each frame gets a noise seed of its own: index 0 gives 1, index 4 gives 5.
        return pictureOf(FaceScene{.noiseSeed = static_cast<std::uint32_t>(index + 1)});
    });
}

void FaceSurroundings::showNoFace() {
    // Frames keep coming, with a face of side 0.
    camera.show(pictureOf(FaceScene{.side = 0}));
}

void FaceSession::startPlain(const std::string& ioscfg) {
    start(gateway::Protocol::face(gateway::Protocol::kBlinkUi,
                                  patched(json::parse(kInstantCapture), ioscfg)));
}

void FaceSession::startActions(const std::string& actions, const std::string& ioscfg) {
    json settings = json::parse(kInstantCapture);
    // Set before the patch is applied, so `ioscfg` can still override the actions.
    settings["algorithm"]["liveness_action_combination"] = json::parse(actions);
    start(gateway::Protocol::face(gateway::Protocol::kMultiActionUi, patched(settings, ioscfg)));
}

bool FaceSession::waitForCapture(std::size_t attempt) const {
    // The records add up over the session, so attempt 2 is reached when there are two of them.
    return waitUntil(
        [&] { return records.named(face_record::kImageCaptureStart).size() >= attempt; });
}

QString FaceSession::waitForAlert() const {
    const ShownAlert alert = screen.waitForAlert().value_or(ShownAlert());
    // If no alert came, both texts are empty, and so is the result.
    return alert.title.isEmpty() ? alert.message : alert.title;
}

void FaceSession::expectEnd(int result, const QString& subCode) {
    const QIDResponse response = waitForResponse().value();
    EXPECT_EQ(response.extInfo.value().value(kQIDActionKey).toInt(), result);
    EXPECT_EQ(response.retCodeSub.value_or(QString()), subCode);
    // Also drains the main queue, so a late second answer is counted below.
    expectNothingLeft();
    EXPECT_EQ(responseCount(), 1U);
}

void FaceSession::expectNothingLeft() {
    drainMainQueue();
    EXPECT_FALSE(camera.isRunning());
    EXPECT_EQ(screenBrightness(), kBrightness);
    EXPECT_FALSE(screen.isPresenting());
    EXPECT_FALSE(screen.alert());
    EXPECT_FALSE(KSVToastView::isShowing());
    // The name serves as an exact filter, so the list is empty unless that entry exists in the
    // caches folder.
    EXPECT_THAT(QDir(cachesFolder()).entryList({u"KSVFullMulti"_s}), testing::IsEmpty());
}

} // namespace kestova::test
