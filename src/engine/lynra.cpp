#include "engine/lynra.h"

#include "engine/document/doc_lynra.h"
#include "engine/face/face_lynra.h"

namespace kestova {

bool ly_init(const std::vector<std::uint8_t>& model, LYFaceHandle* handle) {
    *handle = new CFaceLynra;
    return (*handle)->init(model);
}

void ly_config(LYFaceHandle handle, const LynraCallback* callbacks, void* context,
               const LYConfig& config) {
    if (handle) {
        handle->config(callbacks, context, config);
    }
}

bool ly_process_image(LYFaceHandle handle, const LYFrame& frame) {
    return handle && handle->process_image(frame);
}

void ly_reset(LYFaceHandle handle) {
    if (handle) {
        handle->reset();
    }
}

void ly_release(LYFaceHandle handle) {
    delete handle;
}

std::int32_t ly_doc_init(const std::vector<std::uint8_t>& model, LYDocHandle* handle) {
    *handle = new CDocLynra;
    return (*handle)->init(model) ? 1 : 0;
}

void ly_doc_config(LYDocHandle handle, const LynraDocCallback* callbacks, void* context,
                   const LYDocConfig& config) {
    if (handle) {
        handle->config(callbacks, context, config);
    }
}

std::int32_t ly_doc_process_image(LYDocHandle handle, const LYFrame& frame) {
    return handle && handle->process_image(frame) ? 1 : 0;
}

void ly_doc_reset(LYDocHandle handle) {
    if (handle) {
        handle->reset();
    }
}

void ly_doc_release(LYDocHandle handle) {
    delete handle;
}

} // namespace kestova
