#include "camera/camera_fixture.h"
#include "platform/devices/gstreamer/sources.h"
#include "platform/devices/system_camera.h"
#include "platform/runtime/literals.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QTemporaryDir>

#include <malloc.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <map>
#include <ostream>
#include <thread>

namespace kestova::test {
namespace {

using namespace std::chrono_literals;

constexpr QSize kWebcam{640, 480};
/// Restarts after the first, which loads what stays loaded.
constexpr int kRestarts = 50;
/// What a restart may leave behind, all restarts together.
constexpr qsizetype kSlack = 2;

/// Qt converts large images on a pool of threads of its own, which grows with the load up to one
/// thread a processor, and shrinks when idle; each of its threads holds one file, the wakeup of its
/// event loop. Its growth is Qt's, and bounded, so it is not counted.
const QString kQtPoolThread = u"Thread (pooled)"_s;

QStringList threadNames() {
    QStringList names;
    for (const QFileInfo& task :
         QDir(u"/proc/self/task"_s).entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile name(task.filePath() + u"/comm"_s);
        if (name.open(QIODevice::ReadOnly)) {
            names << QString::fromUtf8(name.readAll()).trimmed();
        }
    }
    return names;
}

QFileInfoList openFiles() {
    return QDir(u"/proc/self/fd"_s).entryInfoList(QDir::System | QDir::NoDotAndDotDot);
}

/// What the process holds, as the kernel counts it.
struct Footprint {
    qsizetype threads = 0;
    qsizetype files = 0;
    qsizetype qtPoolThreads = 0;

    bool operator==(const Footprint&) const = default;
    /// Qt's pool left out.
    bool isWithinSlackOf(const Footprint& other) const {
        return threads - qtPoolThreads <= other.threads - other.qtPoolThreads + kSlack &&
               files - qtPoolThreads <= other.files - other.qtPoolThreads + kSlack;
    }
};

std::ostream& operator<<(std::ostream& out, const Footprint& footprint) {
    return out << footprint.threads << " threads (" << footprint.qtPoolThreads
               << " of them Qt's pool), " << footprint.files << " open files";
}

/// How many threads of each name, and open files of each kind, for a failure to show what stayed.
QString whatIsHeld() {
    QStringList held = threadNames();
    for (const QFileInfo& file : openFiles()) {
        held << file.symLinkTarget().section(u'/', -1).section(u':', 0, 0);
    }
    std::map<QString, int> counts;
    for (const QString& name : held) {
        ++counts[name];
    }
    QStringList parts;
    for (const auto& [name, count] : counts) {
        parts << u"%1 x%2"_s.arg(name).arg(count);
    }
    return parts.join(u", "_s);
}

Footprint footprint() {
    const QStringList threads = threadNames();
    return {threads.size(), openFiles().size(), threads.count(kQtPoolThread)};
}

/// The footprint once the threads that are ending have ended: the same in several readings in a
/// row. A capture's pipeline winds down on its own thread after the capture has told of its loss.
Footprint settledFootprint() {
    constexpr int kSameReadings = 5;
    Footprint last = footprint();
    int same = 0;
    EXPECT_TRUE(waitUntil([&] {
        std::this_thread::sleep_for(50ms);
        const Footprint now = footprint();
        same = now == last ? same + 1 : 0;
        last = now;
        return same >= kSameReadings;
    })) << "the process never came to rest";
    return last;
}

// Where the compiler lacks __has_feature, Qt's headers define it as false for every feature, so
// GCC's own marks are asked first.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define KESTOVA_SANITIZED_HEAP 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define KESTOVA_SANITIZED_HEAP 1
#endif
#endif

#ifdef KESTOVA_SANITIZED_HEAP
// From the sanitizers' runtime, whose header GCC does not ship.
extern "C" std::size_t __sanitizer_get_current_allocated_bytes();
#endif

/// What the heap holds for the process: the bytes allocated and not yet freed. Unlike the resident
/// size it leaves out what the allocator keeps of freed memory, and what a sanitizer holds back
/// from reuse, so that it moves only with what is still pointed to.
std::size_t heapInUse() {
#ifdef KESTOVA_SANITIZED_HEAP
    return __sanitizer_get_current_allocated_bytes();
#else
    const struct mallinfo2 heap = mallinfo2();
    return heap.uordblks + heap.hblkhd;
#endif
}

/// A PipeWire socket that takes each connection and closes it at once, as a PipeWire that is
/// going away may still do. While it lives, the SDK looks for PipeWire there.
class HangingUpPipeWire {
public:
    HangingUpPipeWire() {
        QFile::setPermissions(folder_.path(),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        for (const char* name : {"XDG_RUNTIME_DIR", "PIPEWIRE_RUNTIME_DIR"}) {
            qputenv(name, QFile::encodeName(folder_.path()));
        }
        qunsetenv("PIPEWIRE_REMOTE");
        const QByteArray path = QFile::encodeName(QDir(folder_.path()).filePath(u"pipewire-0"_s));
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::memcpy(address.sun_path, path.constData(),
                    std::min(path.size(), qsizetype(sizeof(address.sun_path) - 1)));
        socket_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (::bind(socket_, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0 ||
            ::listen(socket_, 16) != 0) {
            ::close(socket_);
            socket_ = -1;
            return;
        }
        thread_ = std::thread([this] { hangUpOnEach(); });
    }

    ~HangingUpPipeWire() {
        ending_ = true;
        if (thread_.joinable()) {
            thread_.join();
        }
        if (socket_ >= 0) {
            ::close(socket_);
        }
    }

    bool isListening() const { return socket_ >= 0; }
    int connections() const { return connections_; }

private:
    void hangUpOnEach() {
        while (!ending_) {
            pollfd waiting{.fd = socket_, .events = POLLIN, .revents = 0};
            if (::poll(&waiting, 1, 50) > 0) {
                if (const int connection = ::accept4(socket_, nullptr, nullptr, SOCK_CLOEXEC);
                    connection >= 0) {
                    ::close(connection);
                    ++connections_;
                }
            }
        }
    }

    QTemporaryDir folder_;
    int socket_ = -1;
    std::thread thread_;
    std::atomic<bool> ending_ = false;
    std::atomic<int> connections_ = 0;
};

/// PipeWire restarts, as on a desktop through upgrades, crashes and logins, under a host that
/// runs for long.
class PipeWireRestarts : public RealCamera {
protected:
    [[nodiscard]] bool showCamera() {
        return cameras->start(u"webcam"_s, kWebcam, 30, {VirtualCameras::kStamps});
    }

    std::shared_ptr<KestovaCameraService> open() {
        auto service = KestovaCameraService::initWithConfig(
            portraitVideoConfig(kSessionPreset640x480, CameraPosition::Front), nullptr);
        service->setDelegate(receiver);
        return service;
    }

    /// A camera comes back after the restart before, and every other round streams from it while
    /// PipeWire goes away.
    void restart(int round) {
        ASSERT_TRUE(showCamera()) << "the camera is not listed after restart " << round;
        std::shared_ptr<KestovaCameraService> service;
        if (round % 2 == 0) {
            service = open();
            const std::size_t before = receiver->arrivals.count();
            service->startCamera();
            ASSERT_TRUE(receiver->arrivals.waitFor(before + 3)) << "no frame in round " << round;
        }
        ASSERT_TRUE(cameras->restartPipeWire());
        if (service) {
            service->stopCamera();
        }
    }

    std::shared_ptr<Receiver> receiver = std::make_shared<Receiver>();
};

TEST_F(PipeWireRestarts, LeaveNoThreadNorFileBehind) {
    for (int round = 0; round < 2; ++round) {
        restart(round);
    }
    ASSERT_FALSE(HasFatalFailure());
    const Footprint first = settledFootprint();

    for (int round = 2; round < kRestarts + 2 && !HasFatalFailure(); ++round) {
        restart(round);
    }
    ASSERT_FALSE(HasFatalFailure());
    const Footprint last = settledFootprint();
    EXPECT_TRUE(last.isWithinSlackOf(first))
        << "after the first restarts: " << first << "; after " << kRestarts << " more: " << last
        << ": " << whatIsHeld().toStdString();

    // And the cameras are still found, and stream.
    ASSERT_TRUE(showCamera());
    const auto service = open();
    const std::size_t before = receiver->arrivals.count();
    service->startCamera();
    EXPECT_TRUE(receiver->arrivals.waitFor(before + 3));
}

TEST_F(PipeWireRestarts, AStartMadeAsPipeWireComesBackWaitsForItsCamera) {
    const CameraWatchLimits previous = setCameraWatchLimits({.firstFrame = 20s, .silence = 5s});
    const auto restore = qScopeGuard([&] { setCameraWatchLimits(previous); });
    ASSERT_TRUE(showCamera());
    const auto service = open();

    ASSERT_TRUE(cameras->restartPipeWire());
    // The new PipeWire has been heard of, and it lists no camera yet.
    ASSERT_TRUE(waitUntil([] {
        const auto sources = gst::knownVideoSources();
        return sources && sources->empty();
    }));
    service->startCamera();
    ASSERT_TRUE(showCamera());
    EXPECT_TRUE(receiver->arrivals.waitFor(3));
    EXPECT_EQ(receiver->losses.count(), 0U) << "the start gave up before its camera came back";
}

/// Captures opened and closed, one after another, as a host that runs for long opens them.
class RepeatedCaptures : public RealCamera {
protected:
    /// Opens a capture, takes a few frames and closes it. The frames go to a receiver of the
    /// capture's own, which keeps them, so that they end with it.
    void capture(int round) {
        const auto receiver = std::make_shared<Receiver>();
        const auto service = KestovaCameraService::initWithConfig(
            portraitVideoConfig(kSessionPreset640x480, CameraPosition::Front), nullptr);
        service->setDelegate(receiver);
        service->startCamera();
        ASSERT_TRUE(receiver->arrivals.waitFor(3)) << "no frame in capture " << round;
        service->stopCamera();
    }
};

TEST_F(RepeatedCaptures, LeaveNoMemoryBehind) {
    // The first captures load what stays loaded: GStreamer's plugins, PipeWire's context, the
    // converter's tables.
    constexpr int kWarmUp = 3;
    // More captures after those; a single 640x480 frame left behind by each would come to 24 MB,
    // three frames as a receiver that outlives its capture keeps them to 72 MB.
    constexpr int kCaptures = 20;
    constexpr std::size_t kBound = 8U << 20U;
    ASSERT_TRUE(cameras->start(u"webcam"_s, kWebcam, 30, {VirtualCameras::kStamps}));
    for (int round = 0; round < kWarmUp && !HasFatalFailure(); ++round) {
        capture(round);
    }
    ASSERT_FALSE(HasFatalFailure());
    (void)settledFootprint();
    const std::size_t first = heapInUse();
    ASSERT_GT(first, 0U) << "the heap cannot be measured in this build";

    for (int round = kWarmUp; round < kWarmUp + kCaptures && !HasFatalFailure(); ++round) {
        capture(round);
    }
    ASSERT_FALSE(HasFatalFailure());
    (void)settledFootprint();
    const std::size_t last = heapInUse();
    EXPECT_LT(last, first + kBound)
        << "the heap held " << first << " bytes after " << kWarmUp << " captures, and " << last
        << " after " << kCaptures << " more";
}

TEST(PipeWireHangingUp, IsAskedAgainAndAgainAtNoCost) {
    if (const QString missing = VirtualCameras::whatIsMissing(); !missing.isEmpty()) {
        GTEST_SKIP() << qPrintable(missing);
    }
    const HangingUpPipeWire pipeWire;
    ASSERT_TRUE(pipeWire.isListening());
    (void)gst::knownVideoSources();
    constexpr int kFirst = 3;
    constexpr int kLater = 30;
    ASSERT_TRUE(waitUntil([&] { return pipeWire.connections() >= kFirst; }));
    const Footprint first = settledFootprint();
    ASSERT_TRUE(waitUntil([&] { return pipeWire.connections() >= kLater; }));
    const Footprint last = settledFootprint();
    EXPECT_TRUE(last.isWithinSlackOf(first))
        << "after " << kFirst << " connections: " << first << "; after " << kLater << ": " << last;
}

} // namespace
} // namespace kestova::test
