#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>

namespace kestova {

/// Unpacks a ZIP archive, and refuses one that would write outside the destination.
class KSVZipArchive {
public:
    KSVZipArchive() = default;
    ~KSVZipArchive();
    KSVZipArchive(const KSVZipArchive&) = delete;
    KSVZipArchive& operator=(const KSVZipArchive&) = delete;

    bool UnzipOpenFile(const QString& path, const QString& password = {});

    /// Replaces existing files. Stops with false at the first entry that is a link, has ".." in its
    /// name, is damaged or cannot be written; the entries before it stay on disk.
    bool UnzipFileTo(const QString& folder);

    bool UnzipCloseFile();

private:
    bool extractCurrentEntry(const QString& folder);
    bool writeCurrentEntry(const QString& path, const QDateTime& modified);

    void* unzFile_ = nullptr;
    QByteArray password_;
};

} // namespace kestova
