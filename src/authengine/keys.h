#pragma once

#include "kestova/identity_keys.h"

#include <QString>

namespace kestova {

/// In the pipe information: the CommandBlock, put there by the pipeline.
inline constexpr QLatin1StringView kTaskCommandBlockKey{"commandblock"};
/// In the pipe information: the host's screen as a `std::weak_ptr<ViewController>`, from the
/// factor.
inline constexpr QLatin1StringView kParentViewControllerKey{"parentViewController"};

// Parameters of backward commands.
inline constexpr QLatin1StringView kCommandRestartTaskIndexKey{"restartindex"};
inline constexpr QLatin1StringView kAddParallelTaskInstanceKey{"addparallel"};
inline constexpr QLatin1StringView kGlobalTimerCommandKey{"globaltimer"};

// Seconds, in the global configuration and in a task's. Each also names the notification that is
// posted when its time is up.
inline constexpr QLatin1StringView kGlobalTimeoutKey{"globaltimeout"};
inline constexpr QLatin1StringView kTaskTimeoutKey{"tasktimeout"};

// Parameters of an upload report.
inline constexpr QLatin1StringView kQidDataKey{"qidData"};
inline constexpr QLatin1StringView kBioTypeKey{"bioType"};
inline constexpr QLatin1StringView kNeedCallBackKey{"needCallBack"};
inline constexpr QLatin1StringView kCurrentRetryCntKey{"currentRetryCnt"};
inline constexpr QLatin1StringView kMonitorReqDictKey{"monitorReqDict"};

// Parameters of the command that hands the server's verdict to the upload task.
inline constexpr QLatin1StringView kVerdictSuccessKey{"success"};
inline constexpr QLatin1StringView kVerdictReturnCodeKey{"returnCode"};
inline constexpr QLatin1StringView kVerdictRetCodeSubKey{"retCodeSub"};
inline constexpr QLatin1StringView kVerdictRetMessageSubKey{"retMessageSub"};
inline constexpr QLatin1StringView kVerdictExtParamsKey{"extParams"};

// What the engine makes of a protocol text.
inline constexpr QLatin1StringView kRuxClientConfig{"kRuxClientConfig"};
inline constexpr QLatin1StringView kRuxClientConfigTipInfo{"kRuxClientConfigTipInfo"};
inline constexpr QLatin1StringView kRuxClientConfigResultType{"kRuxClientConfigResultType"};
inline constexpr QLatin1StringView kRuxClientConfigBioType{"kRuxClientConfigBioType"};
inline constexpr QLatin1StringView kRuxClientConfigWifiOnly{"kRuxClientConfigWifiOnly"};

// Reserved for factors; the engine reads none of them.
inline constexpr QLatin1StringView kAssetToDownload{"AssetToDownload"};
inline constexpr QLatin1StringView kAssetFileName{"fileName"};
inline constexpr QLatin1StringView kAssetFileId{"fileId"};
inline constexpr QLatin1StringView kAssetMinModel{"minModel"};
inline constexpr QLatin1StringView kBioAuthEngineConfigFileName{"BioAuthEngineConfig.plist"};
inline constexpr QLatin1StringView kBioAuthEngineName{"BioAuthEngine"};
inline constexpr QLatin1StringView kEventCompletionCallbackKey{"completion"};

} // namespace kestova
