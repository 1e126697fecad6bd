#pragma once

#include "support/engine/tiny_model.h"
#include "support/fakes/fake_camera.h"
#include "support/fakes/fake_display.h"
#include "support/sessions/identity_session.h"
#include "support/temporary_theme.h"

#include <QTemporaryDir>

#include <optional>

namespace kestova::test {

/// Whether the shipped model sees enough frames to catch what the face in the sample clip does.
#ifdef __SANITIZE_THREAD__
inline constexpr bool kEngineFollowsClip = false;
#else
inline constexpr bool kEngineFollowsClip = true;
#endif

/// The devices and the resources of a face capture. The model is the hand-made one, and the camera
/// shows no face, until the test says otherwise.
class FaceSurroundings {
public:
    static constexpr double kBrightness = 0.3;

    FaceSurroundings();
    ~FaceSurroundings();

    void useModel(const ModelNets& nets);
    void useModelFile(const QByteArray& bytes);
    /// The shipped model, with the sample clip in front of the camera.
    void useSampleClip();
    /// Both are JSON texts, of what differs from the default theme.
    void useTheme(const QByteArray& resources, const QByteArray& strings = "{}");

    void showFace();
    void showNoFace();

    FakeDisplay display{kBrightness};
    FakeCamera camera;

private:
    const QString shippedResources_;
    QTemporaryDir resources_;
    std::optional<TemporaryTheme> theme_;
};

/// An identity session that runs the real face flow.
class FaceSession : public FaceSurroundings, public IdentitySession {
public:
    /// Starts a capture that the hand-made face passes at once. Both are JSON merge patches: one of
    /// the whole configuration, and the list of liveness actions, which selects their variant.
    void startPlain(const std::string& ioscfg = "{}");
    void startActions(const std::string& actions, const std::string& ioscfg = "{}");

    /// Until the camera's frames go to the engine, in attempt number `attempt`.
    [[nodiscard]] bool waitForCapture(std::size_t attempt = 1) const;
    /// The title of the alert, or its message if it has none, once there is one.
    [[nodiscard]] QString waitForAlert() const;

    /// Expects the session's one answer, from a capture that ended with `result` and `subCode`.
    void expectEnd(int result, const QString& subCode);
    /// Expects the camera off, the brightness restored, and the host alone on the screen.
    void expectNothingLeft();
};

} // namespace kestova::test
