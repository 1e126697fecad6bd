#pragma once

#include "engine/records/document_records.h"

#include <QString>

namespace kestova {

class OstraKSVInsetsLabelView;

/// Turns the engine's message codes into the tips of the fancy views. `docType` is a page key.
class OstraFancyMessageTool {
public:
    OstraFancyMessageTool() = delete;

    /// A second page without a text of its own is called the back side.
    static void showMessage(OstraKSVInsetsLabelView& label, LYDocMessage code,
                            const QString& docType);

    /// The page's request for the card stands in for an unknown code, and for a wrong side that
    /// has no text.
    static QString translateByMessageCode(LYDocMessage code, const QString& docType);
};

} // namespace kestova
