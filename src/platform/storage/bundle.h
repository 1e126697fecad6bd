#pragma once

#include "kestova/resources.h"

#include <QString>

#include <optional>

namespace kestova {

/// The host application: its identity, as it told QCoreApplication, and the resources it ships.
class MainBundle {
public:
    MainBundle() = delete;

    /// The folder that holds the resource bundles.
    static QString path();

    /// Where a resource belongs, whether or not it is there.
    static QString resourcePath(const QString& relativePath);

    /// The folder `name` + ".bundle"; absent when the host ships none.
    static std::optional<QString> findBundle(const QString& name);

    /// The organisation's domain reversed, then the application's name: "com.example.app".
    static QString identifier();
    static QString name();
    static QString version();
};

} // namespace kestova
