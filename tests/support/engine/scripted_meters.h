/*
 * Face and card meters that take any model bytes and hand back preset answers: a test fills `next`
 * or `score`, runs the engine, and reads how often the attack score was asked for.
 */
#pragma once

#include "engine/document/card_meter.h"
#include "engine/face/face_meter.h"

#include <algorithm>

namespace kestova::test {

/// Answers with whatever the test has set, and never looks at the pixels.
struct ScriptedFaceMeter final : FaceMeter {
    FaceMeasurement next;
    float score = 0;
    int scoresGiven = 0;

    bool load(Bytes) override { return true; }
    FaceMeasurement measure(const LYFrame&, const LYConfig&) override { return next; }

    // Each call allocates a new 96 x 112 crop with every byte at 100.
    LYFrame alignedFace() override {
        LYFrame face = LYFrame::allocate(96, 112, LYFrameFormat::BGR, LYFrameType::AlignedFace);
        std::fill_n(face.data, face.dataLen, 100);
        return face;
    }

    float attackScore() override {
        ++scoresGiven;
        return score;
    }
};

struct ScriptedCardMeter final : CardMeter {
    CardCenter::CardScan next;

    bool load(ByteView) override { return true; }
    CardCenter::CardScan measure(const LYFrame&, LYQuad&) override { return next; }
};

} // namespace kestova::test
