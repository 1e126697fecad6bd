#include "support/test_application.h"

#include "platform/runtime/literals.h"
#include "platform/storage/folders.h"

#include <QLocale>

namespace kestova::test {

TestApplication::TestApplication(int& argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(storage_.path()));
    setStorageRoot(storage_.filePath(u"storage"_s));
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));

    application_.emplace(argc, argv);
    QApplication::setOrganizationDomain(u"kestova.example"_s);
    QApplication::setApplicationName(u"tests"_s);
    QApplication::setApplicationVersion(u"1.0"_s);
}

} // namespace kestova::test
