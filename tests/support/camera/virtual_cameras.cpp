#include "support/camera/virtual_cameras.h"

#include "platform/devices/gstreamer/sources.h"
#include "platform/runtime/literals.h"
#include "support/wait.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include <sys/prctl.h>

#include <algorithm>
#include <csignal>
#include <thread>

namespace kestova::test {
namespace {

constexpr int kStartMilliseconds = 10'000;
constexpr int kEndMilliseconds = 5'000;
const QStringList kSessionPrograms{u"dbus-daemon"_s, u"pipewire"_s, u"wireplumber"_s};

QString cameraProgram() {
    return QDir(QCoreApplication::applicationDirPath()).filePath(u"kestova-virtual-camera"_s);
}

bool isListed(const QString& name) {
    const auto sources = gst::listVideoSources();
    return std::ranges::any_of(sources, [&](const auto& source) { return source.name == name; });
}

/// Off the main thread's events on purpose: the SDK is not involved yet, and a test is not in a
/// hurry here.
bool pollFor(const std::function<bool()>& condition, std::chrono::milliseconds limit) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > end) {
            return false;
        }
        std::this_thread::sleep_for(50ms);
    }
    return true;
}

void end(QProcess& process) {
    if (process.state() == QProcess::NotRunning) {
        return;
    }
    process.terminate();
    if (!process.waitForFinished(kEndMilliseconds)) {
        process.kill();
        process.waitForFinished(kEndMilliseconds);
    }
}

} // namespace

QString VirtualCameras::whatIsMissing() {
    for (const QString& program : kSessionPrograms) {
        if (QStandardPaths::findExecutable(program).isEmpty()) {
            return program +
                   u" is not installed: the virtual camera needs pipewire, wireplumber, "
                   u"gstreamer1.0-pipewire and dbus"_s;
        }
    }
    return {};
}

VirtualCameras::VirtualCameras() {
    const QString runtime = folder_.path();
    QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const QString bus = u"unix:path="_s + QDir(runtime).filePath(u"bus"_s);
    for (const auto& [name, value] :
         {std::pair{"XDG_RUNTIME_DIR", runtime}, std::pair{"PIPEWIRE_RUNTIME_DIR", runtime},
          std::pair{"DBUS_SESSION_BUS_ADDRESS", bus}}) {
        qputenv(name, QFile::encodeName(value));
    }
    qunsetenv("PIPEWIRE_REMOTE");
    environment_ = QProcessEnvironment::systemEnvironment();
    previous_ = CameraSystem::replace(nullptr);
    isRunning_ = startSession();
}

VirtualCameras::~VirtualCameras() {
    for (auto& [name, camera] : cameras_) {
        end(*camera);
    }
    for (auto* process : {sessionManager_.get(), pipewire_.get(), bus_.get()}) {
        if (process) {
            end(*process);
        }
    }
    CameraSystem::replace(previous_);
}

bool VirtualCameras::startSession() {
    const QString runtime = folder_.path();
    bus_ = std::make_unique<QProcess>();
    pipewire_ = std::make_unique<QProcess>();
    sessionManager_ = std::make_unique<QProcess>();
    const QString address = environment_.value(u"DBUS_SESSION_BUS_ADDRESS"_s);
    const QString socket = QDir(runtime).filePath(u"pipewire-0"_s);
    return launch(*bus_, u"dbus-daemon"_s,
                  {u"--session"_s, u"--nofork"_s, u"--nopidfile"_s, u"--address="_s + address}) &&
           pollFor([&] { return QFileInfo::exists(QDir(runtime).filePath(u"bus"_s)); },
                   std::chrono::milliseconds(kStartMilliseconds)) &&
           launch(*pipewire_, u"pipewire"_s, {}) &&
           pollFor([&] { return QFileInfo::exists(socket); },
                   std::chrono::milliseconds(kStartMilliseconds)) &&
           launch(*sessionManager_, u"wireplumber"_s, {});
}

bool VirtualCameras::launch(QProcess& process, const QString& program,
                            const QStringList& arguments) {
    process.setProcessEnvironment(environment_);
    // A test that crashes takes its session with it, rather than leaving it to hold CTest's pipe.
    process.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGKILL); });
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.setStandardOutputFile(QProcess::nullDevice());
    process.start(program, arguments);
    if (!process.waitForStarted(kStartMilliseconds)) {
        qWarning("%s did not start: %s", qUtf8Printable(program),
                 qUtf8Printable(process.errorString()));
        return false;
    }
    return true;
}

bool VirtualCameras::start(const QString& name, QSize size, int fps, const QStringList& files) {
    auto& camera = cameras_[name];
    if (camera) {
        end(*camera);
    }
    camera = std::make_unique<QProcess>();
    const QString sizeText = u"%1x%2"_s.arg(size.width()).arg(size.height());
    return isRunning_ &&
           launch(*camera, cameraProgram(),
                  QStringList{name, sizeText, QString::number(fps)} + files) &&
           pollFor([&] { return isListed(name); }, std::chrono::milliseconds(kStartMilliseconds));
}

void VirtualCameras::turn(const QString& name) {
    if (const auto found = cameras_.find(name); found != cameras_.end()) {
        ::kill(pid_t(found->second->processId()), SIGUSR1);
    }
}

bool VirtualCameras::stop(const QString& name) {
    const auto found = cameras_.find(name);
    if (found == cameras_.end()) {
        return false;
    }
    end(*found->second);
    cameras_.erase(found);
    return pollFor([&] { return !isListed(name); }, std::chrono::milliseconds(kStartMilliseconds));
}

} // namespace kestova::test
