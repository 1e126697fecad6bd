/*
 * Replaces the machine's camera system with one that a test controls. Settings and counters sit in
 * one guarded `State` owned by the `System`; the front and back devices only point to it, so a
 * change reaches running feeds at their next tick. On each tick a feed copies the state, lets the
 * `System` draw the scene and passes the picture to its sink. The scene has a lock of its own,
 * held while it draws, which is what lets the destructor wait for it.
 */
#include "support/fakes/fake_camera.h"

#include "platform/devices/file_camera.h"
#include "platform/devices/frames.h"
#include "platform/runtime/lifetime.h"
#include "platform/runtime/threads/main_thread.h"
#include "platform/runtime/threads/queues.h"

#include <chrono>
#include <mutex>
#include <thread>

namespace kestova::test {

class FakeCamera::System : public CameraSystem, public std::enable_shared_from_this<System> {
public:
    CameraDevices devices() override;

    bool awaitCameras(std::chrono::milliseconds limit) override {
        // Without `searchHangs` the first wait sets `known` and returns at once. With it, `known`
        // is polled every 5 ms until the test sets it or the limit passes.
        const bool hangs = state.with([](State& now) {
            ++now.searchesAwaited;
            now.searchesAwaitedOnTheMainThread += isMainThread() ? 1 : 0;
            now.known = now.known || !now.searchHangs;
            return now.searchHangs;
        });
        // On the background thread that asked: it serves no events.
        const auto until = std::chrono::steady_clock::now() + limit;
        while (hangs && !state.get().known && std::chrono::steady_clock::now() < until) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return state.get().known;
    }

    CameraAuthorization authorization() override { return state.get().authorization; }

    bool requestAccess() override {
        return state.with([](State& now) {
            // Only an open question is answered, and the answer stays: later calls repeat it
            // whatever `grantsAccess` then says.
            if (now.authorization == CameraAuthorization::NotDetermined) {
                now.authorization = now.grantsAccess ? CameraAuthorization::Authorized
                                                     : CameraAuthorization::Denied;
            }
            return now.authorization == CameraAuthorization::Authorized;
        });
    }

    bool openSettings() override {
        state.with([](State& now) { ++now.settingsOpened; });
        return true;
    }

    void setScene(Scene scene) {
        auto shared = std::make_shared<Scene>(std::move(scene));
        const std::lock_guard lock(sceneMutex_);
        scene_ = std::move(shared);
        index_ = 0;
    }

    QImage draw(QSize size) {
        const std::lock_guard lock(sceneMutex_);
        // This copy keeps the running scene alive if it sets another one. `index_` has moved on
        // before the call, so the new scene still starts at 0.
        const auto scene = scene_;
        return *scene ? (*scene)(index_++, size) : QImage();
    }

    Guarded<State> state;

private:
    // Recursive, because a scene may set the next one.
    std::recursive_mutex sceneMutex_;
    std::shared_ptr<Scene> scene_;
    int index_ = 0;
};

// Holds no settings itself, so both positions and all objects made by `devices` share one torch,
// focus and exposure. It co-owns the `System`, which therefore outlives the `FakeCamera` while a
// device is held.
class FakeCamera::Device : public CameraDevice {
public:
    Device(std::shared_ptr<System> system, CameraPosition position)
        : system_(std::move(system)), position_(position) {}

    CameraPosition position() const override { return position_; }
    CameraKind kind() const override {
        return position_ == CameraPosition::Back ? now().backKind : CameraKind::WideAngle;
    }
    QList<QSize> stillSizes() const override { return {{640, 480}, {4032, 3024}, {3024, 4032}}; }
    QSize pictureSize() const override {
        const State state = now();
        return state.known ? state.pictureSize : QSize();
    }
    bool isUsable() const override { return now().usable; }

    Feed start(QSize size, FrameSink sink) override { return startWatching(size, sink, {}); }

    Feed startWatching(QSize size, FrameSink sink, Work lost) override {
        system_->state.with([this](State& state) {
            ++state.runningFeeds;
            ++state.starts;
            state.startedPosition = position_;
        });
        Feed ticks =
            tickAtFrameRate([system = system_, size, sink, lost = std::move(lost)]() mutable {
                // A copy, so the state is not locked while the scene, the sink or `lost` runs, and
                // each of them may change it.
                const State state = system->state.get();
                if (state.lost) {
                    if (state.tellsOfLoss && lost) {
                        system->state.with([](State& told) { ++told.lossesTold; });
                        // `lost` belongs to this feed's closure and is emptied before it is
                        // called, so a feed tells of a loss once, even if the camera is lost again
                        // later.
                        std::exchange(lost, {})();
                    }
                    return;
                }
                if (const QImage image = fitToFrame(system->draw(size), size); !image.isNull()) {
                    sink({image, state.exif});
                    // Counted after the sink returns, so a test that sees the count knows the sink
                    // is done with that call. A null picture is not counted.
                    system->state.with([](State& sent) { ++sent.framesSent; });
                }
            });
        // The closing work also owns the ticking, so the ticks last as long as the returned feed.
        return makeFeed([system = system_, ticks = std::move(ticks)] {
            system->state.with([](State& state) { --state.runningFeeds; });
        });
    }

    bool setFocusPoint(QPointF point) override {
        return control([&](State& state) {
            state.focusPoint = point;
            state.focusLocked = false;
        });
    }
    bool lockFocus(Work inEffect) override {
        return control([](State& state) { state.focusLocked = true; }, inEffect);
    }
    bool setWhiteBalanceMode(WhiteBalanceMode mode) override {
        return control([&](State& state) { state.whiteBalanceMode = mode; });
    }
    bool setWhiteBalanceGains(WhiteBalanceGains gains, Work inEffect) override {
        const auto edit = [&](State& state) {
            state.whiteBalanceMode = WhiteBalanceMode::Locked;
            state.gains = gains;
        };
        return control(edit, inEffect);
    }
    bool setExposureMode(ExposureMode mode) override {
        return control([&](State& state) { state.exposureMode = mode; });
    }
    bool setCustomExposure(Seconds duration, float iso, Work inEffect) override {
        // Written into the EXIF data, which later frames and `currentExif` report; an ISO of 99.6
        // becomes 100.
        const auto edit = [&](State& state) {
            state.exposureMode = ExposureMode::Custom;
            state.exif.exposureTime = duration.count();
            state.exif.isoSpeed = qRound(iso);
        };
        return control(edit, inEffect);
    }
    bool setExposureTargetBias(float bias, Work inEffect) override {
        const auto edit = [&](State& state) {
            state.exposureMode = ExposureMode::ContinuousAuto;
            state.bias = bias;
        };
        return control(edit, inEffect);
    }
    bool setTorch(bool on) override {
        return control([&](State& state) { state.torch = on; });
    }
    bool setZoomFactor(double factor) override {
        return control([&](State& state) { state.zoom = factor; });
    }

    float exposureTargetBias() const override { return now().bias; }
    WhiteBalanceGains deviceWhiteBalanceGains() const override { return now().gains; }
    float maxWhiteBalanceGain() const override { return now().maxGain; }
    double maxZoomFactor() const override { return now().maxZoom; }
    FrameExif currentExif() const override { return now().exif; }

private:
    State now() const { return system_->state.get(); }

    // A refused control changes nothing and never calls `inEffect`. An accepted one edits the
    // state before it posts `inEffect`, so the callback finds the new values; with
    // `confirmsControls` off the edit still happens but no callback follows.
    bool control(const std::function<void(State&)>& edit, const Work& inEffect = {}) {
        if (!now().acceptsControls) {
            return false;
        }
        system_->state.with(edit);
        if (inEffect && now().confirmsControls) {
            postToGlobal(inEffect);
        }
        return true;
    }

    std::shared_ptr<System> system_;
    CameraPosition position_;
};

// Defined here because it needs the complete `Device`. Each call makes new objects, the back
// camera first.
CameraDevices FakeCamera::System::devices() {
    if (!state.get().present) {
        return {};
    }
    return {std::make_shared<Device>(shared_from_this(), CameraPosition::Back),
            std::make_shared<Device>(shared_from_this(), CameraPosition::Front)};
}

FakeCamera::FakeCamera() : system_(std::make_shared<System>()) {
    QImage grey(1, 1, QImage::Format_RGB32);
    grey.fill(Qt::gray);
    // The scene is set before the system is installed, because `draw` relies on there being one.
    show(grey);
    previous_ = CameraSystem::replace(system_);
}

FakeCamera::~FakeCamera() {
    // The previous system returns first, so new users no longer get this one. Clearing the scene
    // then waits for a drawing in progress, and feeds that outlive this object draw null pictures,
    // so they send no frames.
    CameraSystem::replace(previous_);
    system_->setScene({});
}

void FakeCamera::show(Scene scene) {
    system_->setScene(std::move(scene));
}

void FakeCamera::show(const QImage& picture) {
    // The fitted picture is kept and made again only when the size changes. The lock in `draw`
    // keeps two feeds from using it at once.
    show([picture, frame = QImage()](int, QSize size) mutable {
        if (frame.size() != size) {
            frame = fitToFrame(picture, size);
        }
        return frame;
    });
}

void FakeCamera::play(const QString& path) {
    // Shared, so that copies of the function keep one place in the clip; two feeds running at once
    // therefore divide its frames between them.
    show([loop = std::make_shared<ClipLoop>(path)](int, QSize size) {
        return loop->nextFrame(size);
    });
}

FakeCamera::State FakeCamera::state() const {
    return system_->state.get();
}

void FakeCamera::change(const std::function<void(State&)>& edit) {
    system_->state.with(edit);
}

void FakeCamera::setPresent(bool present) {
    change([=](State& state) { state.present = present; });
}

void FakeCamera::setLost(bool lost) {
    change([=](State& state) {
        state.lost = lost;
        // Cleared on recovery too, so a loss set here after `vanish` is silent.
        state.tellsOfLoss = false;
    });
}

void FakeCamera::vanish() {
    change([](State& state) {
        state.lost = true;
        state.tellsOfLoss = true;
    });
}

void FakeCamera::setAcceptsControls(bool accepts) {
    change([=](State& state) { state.acceptsControls = accepts; });
}

void FakeCamera::setAuthorization(CameraAuthorization authorization, bool grantsAccess) {
    change([=](State& state) {
        state.authorization = authorization;
        state.grantsAccess = grantsAccess;
    });
}

} // namespace kestova::test
