#pragma once

#include "authengine/command.h"

#include <QVariantMap>

namespace kestova {

enum class NVXEventType : qint64 {
    /// What a task receives for a command that it cannot be told of.
    None = 0,
    /// The host quit, or the task failed. The run waits for this event's completion.
    Quit = 100,
    Notify = 101,
    Parameters = 102,
    ResignActive = 200,
    BecomeActive = 201,
    GlobalTimeout = 202,
    TaskTimeout = 203,
    AlertAppear = 204,
    AlertDisappear = 205,
};

struct NVXEvent {
    NVXEventType eventType = NVXEventType::None;
    /// A command's parameters, or a notification's user information.
    QVariantMap params;

    static NVXEvent eventWithCommand(const NVXCommand& command) {
        return {static_cast<NVXEventType>(command.commandType), command.params};
    }
};

class NVXEventProtocol {
public:
    virtual ~NVXEventProtocol() = default;
    virtual void eventTriggered(const NVXEvent& event) = 0;
};

} // namespace kestova
