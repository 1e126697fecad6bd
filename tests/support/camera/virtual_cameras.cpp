/*
 * Brings up a private dbus-daemon, PipeWire and WirePlumber as child processes around one
 * temporary folder, then runs one more process per virtual camera inside that session. The
 * constructor points this process's own environment at the folder before it starts anything, so
 * the children and the in-process camera listing meet at the same sockets. The bus, PipeWire and
 * the session manager start in that order, and the first two are waited for by their socket files.
 * Starting or stopping a camera then waits until the listing agrees, for about ten seconds at
 * most.
 */
#include "support/camera/virtual_cameras.h"

#include "platform/devices/gstreamer/sources.h"
#include "platform/runtime/literals.h"
#include "support/wait.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include <algorithm>
#include <csignal>
#include <thread>

namespace kestova::test {
namespace {

constexpr int kStartMilliseconds = 10'000;
const QStringList kSessionPrograms{u"dbus-daemon"_s, u"pipewire"_s, u"wireplumber"_s, u"setpriv"_s};

QString cameraProgram() {
    return QDir(QCoreApplication::applicationDirPath()).filePath(u"kestova-virtual-camera"_s);
}

// A listing that cannot be had counts as an empty one: start() goes on polling, and stop() takes
// the camera for gone.
bool isListed(const QString& name) {
    const auto sources = gst::knownVideoSources().value_or(gst::VideoSources{});
    return std::ranges::any_of(sources, [&](const auto& source) { return source.name == name; });
}

/// Off the main thread's events on purpose: the SDK is not involved yet, and a test is not in a
/// hurry here.
bool pollFor(const std::function<bool()>& condition, std::chrono::milliseconds limit) {
    const auto end = std::chrono::steady_clock::now() + limit;
    // The condition is tried before the clock is read, so it runs at least once even with a limit
    // of zero.
    while (!condition()) {
        if (std::chrono::steady_clock::now() > end) {
            return false;
        }
        std::this_thread::sleep_for(50ms);
    }
    return true;
}

} // namespace

QString VirtualCameras::whatIsMissing() {
    // Ends at the first program that is not found, so the message names one even when several are
    // absent.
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
    // The XDG rules want a runtime directory that its owner alone can enter, which is mode 0700.
    QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const QString bus = u"unix:path="_s + QDir(runtime).filePath(u"bus"_s);
    for (const auto& [name, value] :
         {std::pair{"XDG_RUNTIME_DIR", runtime}, std::pair{"PIPEWIRE_RUNTIME_DIR", runtime},
          std::pair{"DBUS_SESSION_BUS_ADDRESS", bus}}) {
        qputenv(name, QFile::encodeName(value));
    }
    // An inherited remote name would send PipeWire clients to another socket than the folder's
    // pipewire-0.
    qunsetenv("PIPEWIRE_REMOTE");
    // Taken after the changes above, because this copy is what each child is started with.
    environment_ = QProcessEnvironment::systemEnvironment();
    previous_ = CameraSystem::replace(nullptr);
    isRunning_ = startSession();
}

VirtualCameras::~VirtualCameras() {
    // A stopped process would hold off its own end for the whole grace period.
    thawPipeWire();
    // The reverse of the start order: cameras first, then the session manager, PipeWire and the
    // bus, so no process loses a server that it still uses.
    for (auto& [name, camera] : cameras_) {
        camera->end();
    }
    for (ChildProcess* process : {&sessionManager_, &pipewire_, &bus_}) {
        process->end();
    }
    CameraSystem::replace(previous_);
}

bool VirtualCameras::startSession() {
    const QString runtime = folder_.path();
    const QString address = environment_.value(u"DBUS_SESSION_BUS_ADDRESS"_s);
    // The chain stops at the first failure: if the bus socket does not appear in time, PipeWire is
    // not started and isRunning_ stays false.
    return bus_.start(u"dbus-daemon"_s,
                      {u"--session"_s, u"--nofork"_s, u"--nopidfile"_s, u"--address="_s + address},
                      environment_) &&
           pollFor([&] { return QFileInfo::exists(QDir(runtime).filePath(u"bus"_s)); },
                   std::chrono::milliseconds(kStartMilliseconds)) &&
           startPipeWire();
}

bool VirtualCameras::startPipeWire() {
    const QString socket = QDir(folder_.path()).filePath(u"pipewire-0"_s);
    // WirePlumber is a client of PipeWire, so the socket has to exist first. Nothing waits for
    // WirePlumber itself; the poll in start() absorbs that delay.
    return pipewire_.start(u"pipewire"_s, {}, environment_) &&
           pollFor([&] { return QFileInfo::exists(socket); },
                   std::chrono::milliseconds(kStartMilliseconds)) &&
           sessionManager_.start(u"wireplumber"_s, {}, environment_);
}

bool VirtualCameras::restartPipeWire() {
    thawPipeWire();
    cameras_.clear();
    sessionManager_.end();
    pipewire_.end();
    // A PipeWire that was killed leaves its socket behind; the new one must not be mistaken for it.
    QFile::remove(QDir(folder_.path()).filePath(u"pipewire-0"_s));
    // A session that is down stays down: once this is false, later calls do not try PipeWire
    // again.
    isRunning_ = isRunning_ && startPipeWire();
    return isRunning_;
}

void VirtualCameras::freezePipeWire() {
    if (pipewire_.isRunning()) {
        ::kill(pipewire_.processId(), SIGSTOP);
    }
}

void VirtualCameras::thawPipeWire() {
    if (pipewire_.isRunning()) {
        ::kill(pipewire_.processId(), SIGCONT);
    }
}

bool VirtualCameras::start(const QString& name, QSize size, int fps, const QStringList& files) {
    // The entry is made before the outcome is known and stays after a failure, so stop() can still
    // remove it. A second start under the same name reuses its ChildProcess.
    auto& camera = cameras_[name];
    if (!camera) {
        camera = std::make_unique<ChildProcess>();
    }
    const QString sizeText = u"%1x%2"_s.arg(size.width()).arg(size.height());
    // For "front", 1280 by 720 at 60, the program gets the arguments front, 1280x720, 60 and then
    // the files.
    return isRunning_ &&
           camera->start(cameraProgram(), QStringList{name, sizeText, QString::number(fps)} + files,
                         environment_) &&
           pollFor([&] { return isListed(name); }, std::chrono::milliseconds(kStartMilliseconds));
}

void VirtualCameras::turn(const QString& name) {
    if (const auto found = cameras_.find(name); found != cameras_.end()) {
        ::kill(found->second->processId(), SIGUSR1);
    }
}

bool VirtualCameras::stop(const QString& name) {
    const auto found = cameras_.find(name);
    if (found == cameras_.end()) {
        return false;
    }
    // Destroying the ChildProcess is what ends the camera; the listing follows a little later,
    // hence the poll.
    cameras_.erase(found);
    return pollFor([&] { return !isListed(name); }, std::chrono::milliseconds(kStartMilliseconds));
}

} // namespace kestova::test
