#pragma once

/// The vision engine's whole interface.
///
/// An engine has no thread and no lock: the caller serialises every call on a handle, and the
/// callbacks run inside the call that causes them. The order is init, config, then frames, with a
/// reset between captures, and release last. A callback must not call its own engine. A null handle
/// is ignored.

#include "engine/records/document_records.h"
#include "engine/records/face_records.h"
#include "engine/records/frame.h"

#include <cstdint>
#include <vector>

namespace kestova {

class CFaceLynra;
class CDocLynra;

using LYFaceHandle = CFaceLynra*;
using LYDocHandle = CDocLynra*;

/// Makes a face engine and loads its nets from the model file's bytes. False when they cannot be
/// loaded; the handle is set all the same, finds no faces, and must be released.
bool ly_init(const std::vector<std::uint8_t>& model, LYFaceHandle* handle);

/// Copies `config`. The table is not copied and must live until the release.
void ly_config(LYFaceHandle handle, const LynraCallback* callbacks, void* context,
               const LYConfig& config);

/// False when the frame was ignored: before `ly_config`, or after the capture has finished.
bool ly_process_image(LYFaceHandle handle, const LYFrame& frame);

void ly_reset(LYFaceHandle handle);
void ly_release(LYFaceHandle handle);

/// Makes a document engine and loads the card net: 1 when it loaded, else 0. The handle is set in
/// both cases and must be released.
///
/// All document engines share one card detector, which the release of any of them destroys. Keep
/// one alive at a time, and let no two calls overlap, whatever their handles.
std::int32_t ly_doc_init(const std::vector<std::uint8_t>& model, LYDocHandle* handle);

/// Copies `config`. The table is not copied and must live until the release.
void ly_doc_config(LYDocHandle handle, const LynraDocCallback* callbacks, void* context,
                   const LYDocConfig& config);

/// 1 when a processing path took the frame, else 0.
std::int32_t ly_doc_process_image(LYDocHandle handle, const LYFrame& frame);

void ly_doc_reset(LYDocHandle handle);
void ly_doc_release(LYDocHandle handle);

} // namespace kestova
