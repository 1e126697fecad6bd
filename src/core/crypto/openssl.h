#pragma once

#include <QByteArray>

namespace kestova {

/// Call before any use of OpenSSL. It keeps the library from tearing itself down when the process
/// exits, because worker threads may outlive `main`.
void initOpenSsl();

inline const unsigned char* unsignedBytes(const QByteArray& bytes) {
    return reinterpret_cast<const unsigned char*>(bytes.constData());
}

inline unsigned char* writableBytes(QByteArray& bytes) {
    return reinterpret_cast<unsigned char*>(bytes.data());
}

} // namespace kestova
