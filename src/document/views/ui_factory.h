#pragma once

#include "document/views/screens/doc_view.h"

#include <QVariantMap>

namespace kestova {

class OstraKSVUIFactory {
public:
    OstraKSVUIFactory() = delete;

    /// The photograph screen that the theme's layout names for the page key `type`, as a child of
    /// `parent`. Null when its class is not registered.
    static OstraKSVDocView* mosaicviewWithType(const QString& type,
                                               const QVariantMap& runtimeConfig, QWidget* parent);
};

} // namespace kestova
