#pragma once

#include <QString>

// What the document tasks hand to one another. The camera travels under kCameraServiceClassName.
namespace kestova {

// From the factor. Objects are `std::shared_ptr`s unless it says otherwise.

inline constexpr QLatin1StringView kDocProtocolModelKey{"OstraKDocProtocolModel"};
inline constexpr QLatin1StringView kDocLogicModelKey{"OstraKDocLocalLogicDataModel"};
inline constexpr QLatin1StringView kDocMonitorKey{"OstraKDocMonitor"};
inline constexpr QLatin1StringView kDocQidIdKey{"qidId"};
/// The QColor of the host's navigation bar.
inline constexpr QLatin1StringView kDocHostBarColorKey{"UIColor"};

// From the tasks that prepare the capture.

inline constexpr QLatin1StringView kKSVDocModelFilePath{"DOC_MODEL_FILE_PATH"};
inline constexpr QLatin1StringView kDocViewControllerKey{"OstraKDocViewController"};
/// The ViewController that was presented; removed when it has been dismissed.
inline constexpr QLatin1StringView kDocCurrentControllerKey{"currentViewController"};
/// The OstraKSVDocView, as a `QPointer<QWidget>`.
inline constexpr QLatin1StringView kDocViewKey{"OstraKSVDocView"};

// From the capture tasks.

inline constexpr QLatin1StringView kDocBlobKey{"KestovaDocBlob"};
inline constexpr QLatin1StringView kDocKeyCipherKey{"KestovaAesKeyCipher"};
/// The LynraDocService that holds the monitor pictures.
inline constexpr QLatin1StringView kDocMonitorServiceKey{"KestovaDocMonitorService"};

} // namespace kestova
