#pragma once

#include <QString>

#include <functional>
#include <vector>

namespace kestova {

/// One algorithm module that the SDK carries, as the meta information announces it to the server.
struct KSVModule {
    /// The module's slot in the bitmap, from 1.
    int index = 0;
    /// From 0 to 7.
    int version = 0;
    /// For the reader only.
    QString name;

    static KSVModule moduleWithName(QString name, int index) {
        return ModuleWithName(std::move(name), index, 1);
    }

    static KSVModule ModuleWithName(QString name, int index, int version) {
        return {index, version, std::move(name)};
    }
};

/// The class registry's description of a class that is no factor but carries modules.
struct ModuleCarrierClass {
    std::function<std::vector<KSVModule>()> getModules;
};

inline constexpr QLatin1StringView kFaceServiceClassName{"LynraServiceInstance"};

} // namespace kestova
