#pragma once

#include "orchestration/flow/context.h"

#include <QVariantMap>

namespace kestova::orchestration {

// What the start of a run changes for the whole process. All of it outlives the run.

/// The environment, the merchant and the gateway's key.
void applyFactorContext(const QVariantMap& factorContext);

/// The host's options, under those of "kestova.json": key, language, pages, theme and model. The
/// folder of the unpacked pages goes into `context`.
void applyOptions(const QVariantMap& bizParam, KSVTesselContext& context);

/// The addresses and headers of the gateway and of the log server.
void applyAddresses(const KSVTesselContext& context, const QVariantMap& bizParam);

} // namespace kestova::orchestration
