#include "identity/classes.h"

#include "document/classes.h"
#include "face/face_factor.h"

#include <mutex>

namespace kestova::identity {
namespace {

/// Calls `registerClasses()` of each capture flow that this module links.
void registerCaptureFlows() {
    document::registerClasses();
    face::registerClasses();
}

} // namespace

void registerClasses() {
    static std::once_flag once;
    std::call_once(once, registerCaptureFlows);
}

} // namespace kestova::identity
