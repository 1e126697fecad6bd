/*
 * Picks the tip for a message code in two steps: a fixed table for the hints that suit every page,
 * then texts whose keys are built from the page key. showMessage puts the result in the bubble and
 * adds a last fallback for second pages.
 */
#include "document/views/message_tool.h"

#include "document/views/theme.h"
#include "document/views/widgets/insets_label.h"
#include "platform/runtime/literals.h"

namespace kestova {
namespace {

struct Tip {
    LYDocMessage code;
    QLatin1StringView key;
    QLatin1StringView defaultText;
};

constexpr Tip kTips[] = {
    {LYDocMessage::TooFar, "kdoc_msg_too_far"_L1, "Move Closer"_L1},
    {LYDocMessage::TooNear, "kdoc_msg_too_close"_L1, "Move Farther"_L1},
    {LYDocMessage::Incomplete, "kdoc_msg_integrity"_L1, "Move Father"_L1},
    {LYDocMessage::BadAngle, "kdoc_msg_tilting"_L1, "Avoid Tilting"_L1},
    {LYDocMessage::Shadow, "kdoc_msg_shadow"_L1, "Avoid Shadow"_L1},
    {LYDocMessage::Occluded, "kdoc_msg_occlusion"_L1, "Avoid Occlusion"_L1},
    {LYDocMessage::Reflection, "kdoc_msg_reflection"_L1, "Avoid Reflections"_L1},
    {LYDocMessage::Blurred, "kdoc_msg_blur"_L1, "Stay Still"_L1},
    {LYDocMessage::Passed, "kdoc_msg_stack_time"_L1, "Perfect"_L1},
};

// Each is followed by the page key.
constexpr QLatin1StringView kNoCardPrefix{"kdoc_msg_no_card_"};
// For a page key "x_2" the wrong side looks up "kdoc_msg_wrong_card_x_2", with the text of
// "kdoc_msg_no_card_x_2" as its default.
constexpr QLatin1StringView kWrongCardPrefix{"kdoc_msg_wrong_card_"};

} // namespace

void OstraFancyMessageTool::showMessage(OstraKSVInsetsLabelView& label, LYDocMessage code,
                                        const QString& docType) {
    const QString text = translateByMessageCode(code, docType);
    // The suffix marks a second page. On a page without it an empty text is passed on, and the
    // bubble then shrinks to nothing.
    label.setText(text.isEmpty() && docType.endsWith("_2"_L1) ? u"Scan the back side of ID"_s
                                                              : text);
}

QString OstraFancyMessageTool::translateByMessageCode(LYDocMessage code, const QString& docType) {
    using Strings = OstraKDocLocalizedString;
    for (const Tip& tip : kTips) {
        if (tip.code == code) {
            return Strings::localizedStringWithKey(tip.key, tip.defaultText);
        }
    }
    // Looked up before the code is tested, because it serves both as the wrong side's default and
    // as the answer for codes outside the table.
    const QString noCard = Strings::localizedStringWithKey(kNoCardPrefix + docType);
    return code == LYDocMessage::WrongSide
               ? Strings::localizedStringWithKey(kWrongCardPrefix + docType, noCard)
               : noCard;
}

} // namespace kestova
