#include "core/log/service/keychain_store.h"

#include "platform/storage/keychain.h"

namespace kestova {

void KSVKeyChainStore::save(const QString& key, const QString& data) {
    Keychain::setPassword(key, key, data);
}

std::optional<QString> KSVKeyChainStore::load(const QString& key) {
    return Keychain::password(key, key);
}

void KSVKeyChainStore::deleteKeyData(const QString& key) {
    Keychain::removePassword(key, key);
}

} // namespace kestova
