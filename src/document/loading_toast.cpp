#include "document/loading_toast.h"

#include "core/capture/toast_view.h"
#include "kestova/class_registry.h"

namespace kestova::document {
namespace {

void callToast(Work ToastViewClass::*operation) {
    if (const auto toast = ClassRegistry::find<ToastViewClass>(kToastClassName)) {
        if (const Work& work = (*toast).*operation) {
            work();
        }
    }
}

} // namespace

void showToast() {
    callToast(&ToastViewClass::show);
}

void dismissToast() {
    callToast(&ToastViewClass::dismiss);
}

} // namespace kestova::document
