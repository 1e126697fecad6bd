/*
 * Maps a service and an account to one key of a JSON store and keeps the password there as text.
 */
#include "platform/storage/keychain.h"

#include "platform/runtime/literals.h"
#include "platform/runtime/values.h"
#include "platform/storage/json_store.h"

#include <QUrl>

namespace kestova {
namespace {

JsonStore store() {
    return JsonStore(u"keychain.json"_s);
}

QString itemKey(const QString& service, const QString& account) {
    // Encoding turns a slash in the service into "%2F", so the first slash ends the service. "a/b"
    // with "c" gives "a%2Fb/c", while "a" with "b/c" gives "a/b/c".
    return QString::fromLatin1(QUrl::toPercentEncoding(service)) + u'/' + account;
}

} // namespace

std::optional<QString> Keychain::password(const QString& service, const QString& account) {
    return textValue(store().value(itemKey(service, account)));
}

bool Keychain::setPassword(const QString& service, const QString& account,
                           const QString& password) {
    return store().setValue(itemKey(service, account), password);
}

bool Keychain::removePassword(const QString& service, const QString& account) {
    return store().setValue(itemKey(service, account), {});
}

} // namespace kestova
