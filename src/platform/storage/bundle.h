#pragma once

#include "kestova/resources.h"

#include <QLoggingCategory>
#include <QString>

#include <optional>

namespace kestova {

/// "kestova.resources": what a host has failed to ship. Its warnings show by default.
Q_DECLARE_LOGGING_CATEGORY(resourceLog)

/// The host application: its identity, as it told QCoreApplication, and the resources it ships.
class MainBundle {
public:
    MainBundle() = delete;

    /// The folder that holds the resource bundles: the one that the host named, else the first of
    /// the program's own folder, the folder where the library's installation put them, and
    /// `../share/kestova` from the program that holds any. With none, the installation's folder.
    static QString path();

    /// Where a resource belongs, whether or not it is there.
    static QString resourcePath(const QString& relativePath);

    /// The folder `name` + ".bundle"; absent when the host ships none.
    static std::optional<QString> findBundle(const QString& name);

    /// Whether the file or folder at `relativePath` of the resource folder can be read. When it
    /// cannot, a warning names it and the folder, once for each path. Any thread.
    static bool checkResource(const QString& relativePath);

    /// The same for a resource named by its whole path.
    static bool checkResourceAt(const QString& path);

    /// Warns, once for each, that `source` has no text for `key`, which a screen shows instead.
    static void reportMissingText(const QString& source, const QString& key);

    /// The organisation's domain reversed, then the application's name: "com.example.app".
    static QString identifier();
    static QString name();
    static QString version();
};

} // namespace kestova
