#pragma once

#include "core/util/json_mapping.h"

namespace kestova {

/// The "content" of the server's protocol.
struct RuxClientConfigContent {
    std::optional<QString> token;
    /// The bio type, which selects the factor.
    int type = 0;
    int sampleMode = 0;
    /// JSON texts, one for each kind of client. This one is configured by `ioscfg`.
    std::optional<QString> androidcfg;
    std::optional<QString> ioscfg;
    std::optional<QString> h5cfg;

    static constexpr auto fields() {
        using Self = RuxClientConfigContent;
        return std::tuple{
            field("token", &Self::token),           field("type", &Self::type),
            field("sampleMode", &Self::sampleMode), field("androidcfg", &Self::androidcfg),
            field("ioscfg", &Self::ioscfg),         field("h5cfg", &Self::h5cfg),
        };
    }
};

/// The signed form. The identity client checks the signature before the engine starts.
struct RuxClientConfig {
    RuxClientConfigContent contentBytes;
    std::optional<QString> sign;
};

} // namespace kestova
