// The operations of NVXAuthEngine that describe this client to the server.

#include "authengine/auth_engine.h"
#include "authengine/factor.h"
#include "core/settings/device_info.h"
#include "core/settings/mutable_setting.h"
#include "core/util/exception.h"
#include "platform/runtime/literals.h"

#include <algorithm>
#include <map>

namespace kestova {
namespace {

constexpr int kBitsPerSlot = 3;
constexpr int kBitsPerByte = 8;
constexpr int kMaxModuleVersion = (1 << kBitsPerSlot) - 1;

constexpr int kProtobufModuleIndex = 6;
constexpr int kSignatureModuleIndex = 19;

/// The language value is the code above two flag bits, of which the upper is always set.
constexpr int kLanguageFlagBits = 2;
constexpr quint32 kLanguageFlags = 2;

constexpr QLatin1StringView kClassesWithModules[] = {kFaceFactorClassName, kDocumentFactorClassName,
                                                     kBehaviourFactorClassName,
                                                     kFaceServiceClassName};

template <class Description>
void appendModulesOf(const QString& className, std::vector<KSVModule>& modules) {
    if (const auto found = ClassRegistry::find<Description>(className);
        found && found->getModules) {
        std::ranges::copy(found->getModules(), std::back_inserter(modules));
    }
}

std::vector<KSVModule> allModules() {
    std::vector<KSVModule> modules;
    for (const QLatin1StringView className : kClassesWithModules) {
        appendModulesOf<BioAuthFactorClass>(className, modules);
        appendModulesOf<ModuleCarrierClass>(className, modules);
    }
    modules.push_back(KSVModule::moduleWithName(u"PB"_s, kProtobufModuleIndex));
    modules.push_back(KSVModule::moduleWithName(u"signAlgorithm"_s, kSignatureModuleIndex));
    return modules;
}

/// Slots count from 1; of two modules in one slot the newer stands.
std::map<int, int> versionsBySlot(const std::vector<KSVModule>& modules) {
    std::map<int, int> versions;
    for (const KSVModule& module : modules) {
        if (module.version < 0 || module.version > kMaxModuleVersion) {
            throw NamedError(u"KESTOVA exception"_s, u"meta info version wrong"_s);
        }
        if (module.index >= 1) {
            versions[module.index] = std::max(versions[module.index], module.version);
        }
    }
    return versions;
}

/// Most significant bit first, padded with zeros to whole bytes.
QByteArray packSlots(const std::map<int, int>& versions) {
    const qsizetype slotCount = versions.empty() ? 0 : versions.rbegin()->first;
    QByteArray bytes((slotCount * kBitsPerSlot + kBitsPerByte - 1) / kBitsPerByte, '\0');
    for (const auto& [slot, version] : versions) {
        for (int bit = 0; bit < kBitsPerSlot; ++bit) {
            const qsizetype position = qsizetype{slot} * kBitsPerSlot - 1 - bit;
            if (version >> bit & 1) {
                bytes[position / kBitsPerByte] |=
                    static_cast<char>(0x80 >> position % kBitsPerByte);
            }
        }
    }
    return bytes;
}

} // namespace

QString NVXAuthEngine::getBioMetaInfo() {
    const auto& settings = KestovaMutableSetting::getInstance();
    const auto language = static_cast<qint32>(needLanguageCode() | kLanguageFlags);
    return u"%1:0,%2;%3;%4"_s.arg(settings.bioAuthEngineVersion(), QString::number(language),
                                  getkestovaNewMetainfo(), settings.solvoBuildVersion());
}

QString NVXAuthEngine::getkestovaNewMetainfo() {
    return QString::fromLatin1(packSlots(versionsBySlot(allModules())).toBase64());
}

quint32 NVXAuthEngine::needLanguageCode() {
    // The server expects the code's decimal digits read as hexadecimal ones.
    return QString::number(languageCode()).toUInt(nullptr, 16) << kLanguageFlagBits;
}

qint64 NVXAuthEngine::languageCode() {
    return NVXDeviceInfo::getInstance().languageCode();
}

} // namespace kestova
