#pragma once

#include <QString>

namespace kestova {

/// The device fingerprint: "KSV" and 32 random hexadecimal digits, made once and kept in the
/// keychain. Where the keychain cannot be written, every read gives a new one.
class KSVDFPManager {
public:
    QString getDFP() const;
};

} // namespace kestova
