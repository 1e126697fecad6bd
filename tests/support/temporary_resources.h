#pragma once

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

#include <map>

namespace kestova::test {

/// While it lives, the host ships its usual resources but for these files, named by their paths
/// inside the resource folder.
class TemporaryResources {
public:
    explicit TemporaryResources(const std::map<QString, QByteArray>& files);
    ~TemporaryResources();

    TemporaryResources(const TemporaryResources&) = delete;
    TemporaryResources& operator=(const TemporaryResources&) = delete;

private:
    const QString shipped_;
    QTemporaryDir folder_;
};

} // namespace kestova::test
