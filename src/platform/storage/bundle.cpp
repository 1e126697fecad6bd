/*
 * Locates the folder with the host's resource bundles, resolves names and relative paths below it,
 * and logs what cannot be read. path() settles the folder on first use and keeps it in
 * ResourceFolder, which setResourceFolder() overwrites; the look-ups and checks go through path().
 * A failed check works out the widest thing that is missing, so that an absent bundle gives one
 * warning and not one for each of its files. Two further shared sets remember what has been
 * reported.
 */
#include "platform/storage/bundle.h"

#include "platform/runtime/lifetime.h"
#include "platform/runtime/literals.h"
#include "platform/storage/files.h"

#include <QCoreApplication>
#include <QDir>

#include <dlfcn.h>

#include <algorithm>
#include <set>

namespace kestova {

Q_LOGGING_CATEGORY(resourceLog, "kestova.resources")

namespace {

constexpr QLatin1StringView kBundleSuffix{".bundle"};
/// Where `cmake --install` puts the bundles, seen from where it puts the library.
constexpr QLatin1StringView kResourcesFromLibrary{KESTOVA_RESOURCES_FROM_LIBRARY};

struct ResourceFolder : Guarded<QString> {};
struct ReportedResources : Guarded<std::set<QString>> {};
struct ReportedTexts : Guarded<std::set<std::pair<QString, QString>>> {};

/// The folder of the file that holds this code: the shared library, or a program that links it
/// statically. Empty when the loader cannot tell.
QString folderOfThisCode() {
    // The function's own address leads the loader to the file it was loaded from. Unlike most C
    // calls, dladdr() returns 0 for failure.
    Dl_info info{};
    if (dladdr(reinterpret_cast<const void*>(&folderOfThisCode), &info) == 0 || !info.dli_fname ||
        *info.dli_fname == '\0') {
        return {};
    }
    // Symbolic links are resolved, so a linked library leads to the folder where it really lies.
    return QFileInfo(QFile::decodeName(info.dli_fname)).canonicalPath();
}

bool holdsBundles(const QString& folder) {
    // The test for the empty text comes first because QDir takes an empty path for the working
    // directory.
    return !folder.isEmpty() &&
           !QDir(folder).entryList({u'*' + kBundleSuffix}, QDir::Dirs).isEmpty();
}

QString defaultResourceFolder() {
    const QString program = QCoreApplication::applicationDirPath();
    const QString library = folderOfThisCode();
    const QString installed =
        library.isEmpty() ? QString() : QDir::cleanPath(joinPath(library, kResourcesFromLibrary));
    const QString besideProgram = QDir::cleanPath(joinPath(program, u"../share/kestova"_s));
    // The order is the precedence: the first folder with at least one bundle wins.
    for (const QString& folder : {program, installed, besideProgram}) {
        if (holdsBundles(folder)) {
            return folder;
        }
    }
    // With no bundles anywhere the result still names a folder, which the warnings can then point
    // to.
    return installed.isEmpty() ? besideProgram : installed;
}

bool isReadable(const QString& path) {
    const QFileInfo info(path);
    // A folder also needs the execute permission, without which its entries cannot be reached.
    return info.exists() && info.isReadable() && (!info.isDir() || info.isExecutable());
}

} // namespace

void setResourceFolder(const QString& path) {
    // A relative path is resolved now, so a later change of the working directory does not move
    // it. The empty text stays empty, which makes the next path() search again.
    immortal<ResourceFolder>().set(path.isEmpty() ? path : QDir(path).absolutePath());
}

QString MainBundle::path() {
    return immortal<ResourceFolder>().with([](QString& folder) {
        if (folder.isEmpty()) {
            // The lambda takes the text by reference, so the result is stored and later calls skip
            // the search. The first call needs an existing QCoreApplication, as the program's
            // folder comes from there.
            folder = defaultResourceFolder();
        }
        return folder;
    });
}

QString MainBundle::resourcePath(const QString& relativePath) {
    return joinPath(path(), relativePath);
}

std::optional<QString> MainBundle::findBundle(const QString& name) {
    // A name such as "../other" gives no path here, so only folders below the resource folder are
    // found.
    const auto folder = pathInside(path(), name + kBundleSuffix);
    return folder && QFileInfo(*folder).isDir() ? folder : std::nullopt;
}

bool MainBundle::checkResource(const QString& relativePath) {
    return checkResourceAt(resourcePath(relativePath));
}

bool MainBundle::checkResourceAt(const QString& path) {
    if (isReadable(path)) {
        return true;
    }
    // One line for what is missing: the whole folder, a whole bundle, or one file of a bundle.
    const QString folder = MainBundle::path();
    // The added slash keeps "/opt/res2/a" from counting as inside "/opt/res".
    const bool isInside = path.startsWith(folder + u'/');
    QString name = isInside ? path.sliced(folder.size() + 1) : QFileInfo(path).fileName();
    const QString lookedIn = isInside ? folder : QFileInfo(path).path();
    const QString bundle = name.section(u'/', 0, 0);
    if (isInside && !holdsBundles(folder)) {
        // An empty name stands for the whole folder. All paths below it then share one entry in
        // the set and one warning.
        name.clear();
    } else if (isInside && bundle.endsWith(kBundleSuffix) &&
               !QFileInfo::exists(joinPath(folder, bundle))) {
        // For "Icons.bundle/a.png" with no such bundle, the report shrinks to "Icons.bundle", and
        // a later "Icons.bundle/b.png" stays quiet.
        name = bundle;
    }
    const QString missing = joinPath(lookedIn, name);
    const bool isNews = immortal<ReportedResources>().with(
        [&](std::set<QString>& reported) { return reported.insert(missing).second; });
    if (!isNews) {
        return false;
    }
    const QString what =
        name.isEmpty()
            ? u"Kestova finds no resource bundles in %1"_s.arg(lookedIn)
            : u"Kestova cannot read %1 in %2: it is %3"_s.arg(
                  name, lookedIn, QFileInfo::exists(missing) ? u"not readable"_s : u"missing"_s);
    qCWarning(resourceLog,
              "%s. Install the resource bundles there, or name their folder with "
              "kestova::setResourceFolder().",
              qUtf8Printable(what));
    return false;
}

void MainBundle::reportMissingText(const QString& source, const QString& key) {
    const bool isNews = immortal<ReportedTexts>().with([&](auto& reported) {
        return reported.insert({source, key}).second;
    });
    if (isNews) {
        qCWarning(resourceLog, "Kestova's %s has no text for \"%s\"", qUtf8Printable(source),
                  qUtf8Printable(key));
    }
}

QString MainBundle::identifier() {
    QStringList labels = QCoreApplication::organizationDomain().split(u'.', Qt::SkipEmptyParts);
    // Domain "example.com" and name "viewer" give "com.example.viewer"; without a domain only the
    // name is left.
    std::reverse(labels.begin(), labels.end());
    labels.append(name());
    return labels.join(u'.');
}

QString MainBundle::name() {
    return QCoreApplication::applicationName();
}

QString MainBundle::version() {
    return QCoreApplication::applicationVersion();
}

} // namespace kestova
