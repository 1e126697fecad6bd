#include "core/crypto/openssl.h"

#include <openssl/crypto.h>

namespace kestova {

void initOpenSsl() {
    [[maybe_unused]] static const int once = OPENSSL_init_crypto(OPENSSL_INIT_NO_ATEXIT, nullptr);
}

} // namespace kestova
