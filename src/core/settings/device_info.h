#pragma once

#include "platform/runtime/lifetime.h"

#include <QString>

#include <optional>

namespace kestova {

inline constexpr QLatin1StringView kDefaultLanguageName{"default"};

/// What the host has said about the device and its user. Safe on any thread.
class NVXDeviceInfo {
public:
    static constexpr qint64 kDefaultLanguageCode = -1;

    static NVXDeviceInfo& getInstance();

    /// There is nothing to prepare: the fingerprint is made when it is first read.
    void initDeviceInfo() {}

    /// Every negative code reads as the default.
    qint64 languageCode() const;
    void setLanguageCode(qint64 code) { langCode_.set(code); }

    /// Chooses the theme's strings file.
    QString languageName() const;
    void setLanguageName(std::optional<QString> name) { langName_.set(std::move(name)); }

    /// The host's token for this device, else the device fingerprint.
    QString wxdidToken() const;
    std::optional<QString> deviceToken() const { return deviceToken_.get(); }
    void setWxdidToken(std::optional<QString> token) { deviceToken_.set(std::move(token)); }

private:
    friend NVXDeviceInfo& immortal<NVXDeviceInfo>();
    NVXDeviceInfo() = default;

    Guarded<qint64> langCode_{kDefaultLanguageCode};
    Guarded<std::optional<QString>> langName_;
    Guarded<std::optional<QString>> deviceToken_;
};

} // namespace kestova
