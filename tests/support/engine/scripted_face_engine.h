/*
 * A test fixture that runs the face engine on measurements written by hand in place of ones taken
 * from a picture. Each show() gives the meter its next measurement, sends one small frame through
 * the engine and returns the message of the latest recorded state. start() has to come first,
 * since it makes both the engine and the meter.
 */
#pragma once

#include "engine/face/face_lynra.h"
#include "support/engine/engine_clock.h"
#include "support/engine/recorders.h"
#include "support/engine/scripted_meters.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <optional>

namespace kestova::test {

/// A face that passes every test of the default configuration.
inline FaceMeasurement goodFace() {
    return {{.has_face = true,
             .quality = 60,
             .brightness = 0.5F,
             .integrity = 1,
             .left_eye_blink_ratio = 0.9F,
             .right_eye_blink_ratio = 0.9F,
             .eye_open = true,
             .leftEyeOpenScoreAux = 0.3F,
             .rightEyeOpenScoreAux = 0.3F,
             .eye_light = 0.8F,
             .face_height = 0.65F},
            0.3F};
}

// Value is deduced from the field alone, so an int literal will do for a float field. Passing one
// result as `face` to another call changes several fields.
template <typename Value>
FaceMeasurement with(Value LYFaceAttr::*field, std::type_identity_t<Value> value,
                     FaceMeasurement face = goodFace()) {
    face.attr.*field = value;
    return face;
}

inline FaceMeasurement at(float iod) {
    return {goodFace().attr, iod};
}

/// The face engine's state machine on scripted measurements.
class ScriptedFaceEngine : public testing::Test {
protected:
    /// Makes a new engine with `config`.
    void start() {
        auto owned = std::make_unique<ScriptedFaceMeter>();
        // The pointer is taken before ownership moves to the engine, and is valid only as long as
        // that engine lives. Another start() replaces both.
        meter = owned.get();
        seen = {};
        frameCount = 0;
        engine.emplace(std::move(owned));
        configure();
    }

    // Called by itself, it hands a changed `config` to the current engine without clearing what
    // was recorded.
    void configure() { engine->config(&FaceRecorder::kCallbacks, &seen, config); }

    /// Every byte of a frame is its number, counted from 1.
    LYFaceMessage show(const FaceMeasurement& face, LYFrameType type = LYFrameType::Camera) {
        // Two by two pixels of four bytes each fill the 16 bytes exactly.
        std::array<std::uint8_t, 16> pixels{};
        // The counter has eight bits and wraps to 0 after 255 frames, so numbers are unique only
        // up to there within one start().
        pixels.fill(++frameCount);
        LYFrame frame(pixels.data(), 2, 2, 0, format, type, false);
        frame.name = "1,2,3,4,5,6";
        meter->next = face;
        engine->process_image(frame);
        return seen.states.back().message;
    }

    /// The numbers of the frames that the last finish delivered.
    std::vector<int> deliveredFrames() const {
        std::vector<int> numbers;
        for (const LYFaceInfo& info : seen.finishes.back().frames) {
            // A 0 stands for a delivered face that came without pixels; the first byte is enough
            // for the others.
            numbers.push_back(info.frame.empty() ? 0 : info.frame.data[0]);
        }
        return numbers;
    }

    void letStackTimePass() { clock.advance(2001); }

    ManualEngineClock clock;
    LYConfig config;
    LYFrameFormat format = LYFrameFormat::BGRA;
    FaceRecorder seen;
    ScriptedFaceMeter* meter = nullptr;
    std::optional<CFaceLynra> engine;
    std::uint8_t frameCount = 0;
};

} // namespace kestova::test
