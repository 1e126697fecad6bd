#include "core/theme/zip_archive.h"

#include "platform/runtime/literals.h"
#include "platform/storage/files.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QScopeGuard>

#include <minizip/unzip.h>
#include <sys/stat.h>

#include <array>
#include <utility>

namespace kestova {
namespace {

constexpr unsigned kBufferSize = 4096;

/// Gives false, so that a step can end with it.
bool OutputErrorMessage(const char* message) {
    qWarning("zip archive %s", message);
    return false;
}

bool checkfileIsSymbolicLink(const unz_file_info& header) {
    constexpr uLong kMadeOnUnix = 3;
    return header.version >> 8 == kMadeOnUnix && S_ISLNK(header.external_fa >> 16);
}

QString currentEntryName(unzFile archive, unz_file_info header) {
    QByteArray name(static_cast<qsizetype>(header.size_filename) + 1, '\0');
    unzGetCurrentFileInfo(archive, &header, name.data(), name.size(), nullptr, 0, nullptr, 0);
    return QString::fromUtf8(name.chopped(1)).replace(u'\\', u'/');
}

QDateTime modificationTime(const tm_unz& stored) {
    const auto number = [](auto value) { return static_cast<int>(value); };
    // minizip counts months from 0.
    return {QDate(number(stored.tm_year), number(stored.tm_mon) + 1, number(stored.tm_mday)),
            QTime(number(stored.tm_hour), number(stored.tm_min), number(stored.tm_sec))};
}

} // namespace

KSVZipArchive::~KSVZipArchive() {
    UnzipCloseFile();
}

bool KSVZipArchive::UnzipOpenFile(const QString& path, const QString& password) {
    UnzipCloseFile();
    password_ = password.toLatin1();
    unzFile_ = QFileInfo(path).isFile() ? unzOpen(QFile::encodeName(path).constData()) : nullptr;
    return unzFile_ != nullptr;
}

bool KSVZipArchive::UnzipCloseFile() {
    password_.clear();
    return !unzFile_ || unzClose(std::exchange(unzFile_, nullptr)) == UNZ_OK;
}

bool KSVZipArchive::UnzipFileTo(const QString& folder) {
    if (unzGoToFirstFile(unzFile_) != UNZ_OK) {
        OutputErrorMessage("Failed");
    }
    int status = UNZ_OK;
    while (status == UNZ_OK) {
        if (!extractCurrentEntry(folder)) {
            return false;
        }
        status = unzGoToNextFile(unzFile_);
    }
    return status == UNZ_END_OF_LIST_OF_FILE || OutputErrorMessage("Error occurs");
}

bool KSVZipArchive::extractCurrentEntry(const QString& folder) {
    const char* password = password_.isEmpty() ? nullptr : password_.constData();
    if (unzOpenCurrentFilePassword(unzFile_, password) != UNZ_OK) {
        return OutputErrorMessage("Error occurs");
    }
    const auto closeEntry = qScopeGuard([this] { unzCloseCurrentFile(unzFile_); });

    unz_file_info header{};
    if (unzGetCurrentFileInfo(unzFile_, &header, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK) {
        return OutputErrorMessage("Error occurs while getting file info");
    }
    if (checkfileIsSymbolicLink(header)) {
        return OutputErrorMessage("has Symbolic Link.");
    }
    const QString name = currentEntryName(unzFile_, header);
    if (name.contains(".."_L1) || name.contains(QChar::Null)) {
        return OutputErrorMessage("has dir traversal");
    }
    if (name.isEmpty()) {
        return OutputErrorMessage("Error occurs while getting file info");
    }

    const QString path = joinPath(folder, name);
    if (!QDir().mkpath(path.section(u'/', 0, -2))) {
        return OutputErrorMessage("Error occurs");
    }
    return name.endsWith(u'/') || writeCurrentEntry(path, modificationTime(header.tmu_date));
}

bool KSVZipArchive::writeCurrentEntry(const QString& path, const QDateTime& modified) {
    QSaveFile file(path); // Leaves nothing behind unless it is committed.
    if (!file.open(QIODevice::WriteOnly)) {
        return OutputErrorMessage("Error occurs");
    }

    std::array<char, kBufferSize> buffer;
    int count = 0;
    while ((count = unzReadCurrentFile(unzFile_, buffer.data(), kBufferSize)) > 0) {
        if (file.write(buffer.data(), count) != count) {
            return OutputErrorMessage("Error occurs");
        }
    }
    // Closing the entry is what checks its CRC.
    if (count < 0 || unzCloseCurrentFile(unzFile_) != UNZ_OK) {
        return OutputErrorMessage("Failed to reading zip file");
    }

    if (!file.flush() || !file.setFileTime(modified, QFileDevice::FileModificationTime)) {
        qWarning("Failed to set attributes");
    }
    return file.commit() || OutputErrorMessage("Error occurs");
}

} // namespace kestova
