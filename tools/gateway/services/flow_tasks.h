#pragma once

#include <nlohmann/json.hpp>

namespace kestova::gateway {

enum class FlowKind {
    /// A linkup of one capture, without any page.
    Face,
    Document,
    /// Consent, the choice of a document, both captures and a page with the result.
    Full,
};

/// The indexes of the tasks. Each kind of flow has some of them.
enum class Step : int {
    End = -1,
    /// Also where a client goes when the user leaves a page that did not load.
    Cancel = 0,
    Consent = 1,
    ChooseDocument = 2,
    InitDocument = 3,
    Document = 4,
    ValidateDocument = 5,
    InitFace = 6,
    Face = 7,
    ValidateFace = 8,
    Judge = 9,
    Result = 10,
    Finalize = 11,
};

/// The "tasks" of a client configuration. A capture named `name` finds its session under `name`Id
/// and `name`Init, and a page its address under `name`Url.
nlohmann::json tasksOf(FlowKind kind);

Step firstStepOf(FlowKind kind);

/// Where the flow goes when that capture has passed or failed.
Step stepAfter(FlowKind kind, Step capture, bool hasPassed);

} // namespace kestova::gateway
