#include "support/camera/silent_pipewire.h"

#include "platform/runtime/literals.h"

#include <QDir>
#include <QFile>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>

namespace kestova::test {
namespace {

/// Never accepted: the kernel completes each connection, and then nobody reads.
constexpr int kBacklog = 64;

} // namespace

SilentPipeWire::SilentPipeWire() {
    const QString runtime = folder_.path();
    QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    for (const char* name : {"XDG_RUNTIME_DIR", "PIPEWIRE_RUNTIME_DIR"}) {
        qputenv(name, QFile::encodeName(runtime));
    }
    qunsetenv("PIPEWIRE_REMOTE");
    previous_ = CameraSystem::replace(nullptr);

    const QByteArray path = QFile::encodeName(QDir(runtime).filePath(u"pipewire-0"_s));
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (path.size() >= qsizetype(sizeof(address.sun_path))) {
        return;
    }
    std::memcpy(address.sun_path, path.constData(), path.size());
    socket_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (socket_ >= 0 &&
        (::bind(socket_, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0 ||
         ::listen(socket_, kBacklog) != 0)) {
        close();
    }
}

SilentPipeWire::~SilentPipeWire() {
    close();
    CameraSystem::replace(previous_);
}

void SilentPipeWire::close() {
    if (socket_ >= 0) {
        ::close(socket_);
        socket_ = -1;
        QFile::remove(QDir(folder_.path()).filePath(u"pipewire-0"_s));
    }
}

} // namespace kestova::test
