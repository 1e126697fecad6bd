/*
 * Converts the engine's records of a frame into the Qt records that the document service passes to
 * its delegate, replacing values that the screen has no use for.
 */
#include "engine_service/document/doc_records.h"

#include "platform/runtime/values.h"

namespace kestova {

LynraDocAttr LynraDocAttr::from(const LYDocAttr& attr) {
    return {.docType = QString::fromStdString(attr.docType),
            .subType = QString::fromStdString(attr.subType),
            .page = attr.page,
            .topLineScore = attr.topLineScore,
            .rightLineScore = attr.rightLineScore,
            .bottomLineScore = attr.bottomLineScore,
            .leftLineScore = attr.leftLineScore,
            .faceScore = intValue(attr.faceScore)};
}

LynraDocState LynraDocState::from(const LYDocState& state) {
    // Both ends of the range count as known. A code outside it is shown as NoDocument, so the
    // screen gets no value that it has no case for.
    const bool isKnown =
        state.messageCode >= LYDocMessage::TooFar && state.messageCode <= LYDocMessage::WrongSide;
    return {.hasFace = state.hasFace,
            .hasDoc = state.hasDoc,
            .top = state.top,
            .right = state.right,
            .bottom = state.bottom,
            .left = state.left,
            .messageCode = isKnown ? state.messageCode : LYDocMessage::NoDocument,
            .points = state.hasDoc ? std::optional(state.points) : std::nullopt};
}

} // namespace kestova
