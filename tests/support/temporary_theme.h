#pragma once

#include "core/settings/mutable_setting.h"
#include "support/files.h"

#include <QTemporaryDir>

#include <map>

namespace kestova::test {

/// While it lives, the host has a theme of these files.
class TemporaryTheme {
public:
    explicit TemporaryTheme(const std::map<QString, QByteArray>& files) {
        for (const auto& [name, bytes] : files) {
            writeFile(folder_.filePath(name), bytes);
        }
        KestovaMutableSetting::getInstance().setMosaic(folder_.path());
    }
    ~TemporaryTheme() { KestovaMutableSetting::getInstance().setMosaic(std::nullopt); }

private:
    QTemporaryDir folder_;
};

} // namespace kestova::test
