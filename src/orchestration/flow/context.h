#pragma once

#include "kestova/tessel_facade.h"
#include "kestova/view_controller.h"
#include "orchestration/flow/task_config.h"
#include "platform/runtime/lifetime.h"

#include <QVariantMap>

#include <map>
#include <memory>
#include <optional>
#include <set>

namespace kestova {

// Where a value goes. Configurations and pages use these texts too.
inline constexpr QLatin1StringView kKSVPipeTypeContextKey{"context"};
inline constexpr QLatin1StringView kKSVPipeTypeServerRespKey{"serverResponse"};
/// To the server, with the next request.
inline constexpr QLatin1StringView kKSVPipeTypeArgumentsKey{"argument"};
/// "context" and "argument".
inline constexpr QLatin1StringView kKSVPipeTypeBothKey{"both"};
/// To the end of the result trail, under the current task's name.
inline constexpr QLatin1StringView kKSVPipeTypeVStackKey{"vStack"};
inline constexpr QLatin1StringView kKSVProductTypeKey{"productType"};

inline constexpr QLatin1StringView kEkycProduct{"idproof"};
inline constexpr QLatin1StringView kLinkupProduct{"linkup"};

// What the system itself keeps in the stores.
inline constexpr QLatin1StringView kKSVTesselIdKey{"ekycId"};
inline constexpr QLatin1StringView kKSVMetaInfoKey{"metaInfo"};
inline constexpr QLatin1StringView kKSVVStackKey{"vStack"};
inline constexpr QLatin1StringView kKSVH5OfflinePackage{"h5offlinepackage"};
inline constexpr QLatin1StringView kKSVVersionTokenKey{"versionToken"};
inline constexpr QLatin1StringView kKSVCodeKey{"code"};

/// Everything that one run knows. Safe on any thread. After `clear` every look-up finds nothing and
/// every addition is dropped, which is what makes late replies harmless.
class KSVTesselContext {
public:
    /// One that is already cleared.
    KSVTesselContext() = default;
    KSVTesselContext(std::weak_ptr<ViewController> currentViewController, QVariantMap clientConfig,
                     QVariantMap bizConfig, TaskConfigs taskConfig, QVariantMap globalOutputConfig);

    std::shared_ptr<ViewController> currentViewController() const {
        return currentViewController_.lock();
    }

    /// Searches the host's options, the server's outputs, the run's own values and the factor
    /// context, in this order. Invalid when none has the key.
    QVariant queryWithKey(const QString& key) const;
    /// The same without the two stores that a server fills. For a path on this device.
    QVariant queryLocalWithKey(const QString& key) const;

    /// An invalid value and an unknown pipe type change nothing.
    void addWithKey(const QString& key, const QVariant& value, const QString& pipeType);
    void addToArgumentsWithKey(const QString& key, const QVariant& value);
    void addServerOutputs(const QVariantMap& outputs);
    void setCode(KSVTesselCode code);

    /// Spares the server's outputs and the arguments.
    void deleteWithKey(const QString& key);

    qint64 getCurrentTaskIndex() const;
    void setCurrentTaskIndex(qint64 index);

    std::optional<KSVTaskConfig> getConfigForIndex(qint64 index) const;
    /// A blank record when the current index names no task.
    KSVTaskConfig currentTask() const;
    QVariantMap getInputParamForTask(qint64 index) const;
    /// The global output rules, with those of the outcome over them.
    QVariantMap getOutputParamForTask(qint64 index, const QString& withType) const;
    QVariantMap getUIConfigForName(const QString& taskName) const;

    /// Whether only the server can say where that index leads.
    bool needRPC(qint64 index) const;

    /// The arguments of the tasks since the one that built the previous request, up to the current
    /// one; a higher index wins. It notes that a request is built here.
    QVariantMap getArguments();

    QVariantList vStack() const;
    void replaceVStack(const QVariantList& trail);
    void addKcodeWithName(const QString& name, const QVariant& kcode);

    KSVTesselResponse getResponse() const;

    void clear();
    bool isCleared() const;

private:
    struct Stores {
        QVariantMap bizConfig;
        QVariantMap clientConfig;
        QVariantMap runtimeContext;
        QVariantMap serverResponses;
        std::map<qint64, QVariantMap> arguments;
        std::set<qint64> uploadTags;
        QVariantList vStack;
        TaskConfigs tasks;
        QVariantMap globalOutput;

        QVariant query(const QString& key) const;
        qint64 currentIndex() const;
        qint64 findLowerBound() const;
    };

    /// Both run under the lock, and only while there are stores.
    template <class Result, class Read>
    Result read(Read access) const;
    template <class Change>
    void change(Change access);

    const std::weak_ptr<ViewController> currentViewController_{};
    const QVariantMap uiConfig_{};
    Guarded<QString> productType_;
    Guarded<std::optional<Stores>> stores_;
};

/// A JSON object in "KestovaKit.bundle"; empty when the host ships none of that name.
QVariantMap readKitFile(const QString& fileName);

} // namespace kestova
