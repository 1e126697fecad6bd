#pragma once

#include <QVariantMap>

namespace kestova {

/// The frames of the document screens that a theme's layout chooses from. Elements are keyed by
/// view type, "#" and a variant; positions are fractions of the containing view.
QVariantMap builtInLayout();

} // namespace kestova
