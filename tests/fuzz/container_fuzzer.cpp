// The model file: as a whole, and as the net buffers that a valid container would hold.

#include "engine/lynra.h"
#include "engine/support/trace.h"
#include "models/pack/model_writer.h"

using namespace kestova;

namespace {

void loadInBothEngines(const Bytes& file) {
    LYFaceHandle face = nullptr;
    ly_init(file, &face);
    ly_release(face);

    LYDocHandle document = nullptr;
    ly_doc_init(file, &document);
    ly_doc_release(document);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    setTraceEnabled(false);
    const Bytes input(data, data + size);
    loadInBothEngines(input);
    loadInBothEngines(writeContainer(
        {{std::string(kFaceModelEntry), input}, {std::string(kCardModelEntry), input}}));
    return 0;
}
