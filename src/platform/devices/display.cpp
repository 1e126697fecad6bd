#include "platform/devices/display.h"

#include "platform/runtime/lifetime.h"
#include "platform/runtime/literals.h"
#include "platform/runtime/threads/queues.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusReply>
#include <QDir>
#include <QFile>

#include <algorithm>
#include <cmath>
#include <mutex>
#include <optional>

namespace kestova {
namespace {

constexpr QLatin1StringView kBacklightsFolder{"/sys/class/backlight"};
constexpr QLatin1StringView kScreenSaver{"org.freedesktop.ScreenSaver"};
constexpr QLatin1StringView kScreenSaverPath{"/org/freedesktop/ScreenSaver"};

int readLevel(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll().trimmed().toInt() : 0;
}

QDBusMessage callScreenSaver(const QString& method, const QVariantList& arguments) {
    auto call =
        QDBusMessage::createMethodCall(kScreenSaver, kScreenSaverPath, kScreenSaver, method);
    call.setArguments(arguments);
    return QDBusConnection::sessionBus().call(call);
}

class SystemDisplay : public Display, public std::enable_shared_from_this<SystemDisplay> {
public:
    explicit SystemDisplay(const QDir& backlights) {
        const QStringList names = backlights.entryList(QDir::Dirs | QDir::NoDotAndDotDot);
        if (!names.isEmpty()) {
            const QDir backlight(backlights.filePath(names.first()));
            levelPath_ = backlight.filePath(u"brightness"_s);
            maxLevel_ = readLevel(backlight.filePath(u"max_brightness"_s));
        }
    }

    double brightness() const override {
        const std::lock_guard lock(mutex_);
        if (maxLevel_ <= 0) {
            return Display::brightness();
        }
        const int level = readLevel(levelPath_);
        return level == levelAfterSetting_ ? Display::brightness() : double(level) / maxLevel_;
    }

    void setBrightness(double brightness) override {
        const std::lock_guard lock(mutex_);
        Display::setBrightness(brightness);
        if (maxLevel_ <= 0) {
            return;
        }
        if (QFile file(levelPath_); file.open(QIODevice::WriteOnly)) {
            // Level 0 switches many backlights off altogether.
            file.write(QByteArray::number(std::max(1, qRound(brightness * maxLevel_))));
        }
        levelAfterSetting_ = readLevel(levelPath_);
    }

    void setIdleTimerDisabled(bool disabled) override {
        Display::setIdleTimerDisabled(disabled);
        if (qEnvironmentVariableIsSet("DBUS_SESSION_BUS_ADDRESS")) {
            sessionQueue_.async(weakly(this, [this] { tellSession(); }));
        }
    }

private:
    void tellSession() {
        if (isIdleTimerDisabled() && !inhibition_) {
            const QDBusReply<uint> reply = callScreenSaver(
                u"Inhibit"_s, {QCoreApplication::applicationName(), u"The camera is in use"_s});
            if (reply.isValid()) {
                inhibition_ = reply.value();
            }
        } else if (!isIdleTimerDisabled() && inhibition_) {
            callScreenSaver(u"UnInhibit"_s, {*std::exchange(inhibition_, std::nullopt)});
        }
    }

    QString levelPath_;
    int maxLevel_ = 0;
    mutable std::mutex mutex_;
    std::optional<int> levelAfterSetting_;
    const SerialQueue sessionQueue_{"display.idle"};
    std::optional<uint> inhibition_;
};

Guarded<std::shared_ptr<Display>>& installed() {
    return immortal<Guarded<std::shared_ptr<Display>>>();
}

std::shared_ptr<Display> display() {
    return installed().with([](std::shared_ptr<Display>& display) {
        if (!display) {
            display = Display::ofSystem(kBacklightsFolder);
        }
        return display;
    });
}

} // namespace

std::shared_ptr<Display> Display::ofSystem(const QString& backlightsFolder) {
    return std::make_shared<SystemDisplay>(backlightsFolder);
}

std::shared_ptr<Display> Display::replace(std::shared_ptr<Display> display) {
    return installed().exchange(std::move(display));
}

double screenBrightness() {
    return display()->brightness();
}

void setScreenBrightness(double brightness) {
    if (!std::isnan(brightness)) {
        display()->setBrightness(std::clamp(brightness, 0.0, 1.0));
    }
}

bool isIdleTimerDisabled() {
    return display()->isIdleTimerDisabled();
}

void setIdleTimerDisabled(bool disabled) {
    display()->setIdleTimerDisabled(disabled);
}

} // namespace kestova
