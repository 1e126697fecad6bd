/*
 * Builds a model file in memory, from the inside out. The blobs of the nets are packed into one
 * buffer for faces and one for cards, and these become named records in a single payload. The
 * payload is wrapped in a zlib stream, scrambled, and placed behind a header that holds the
 * scramble steps and the payload's size. Lengths inside a net buffer are big-endian, whereas those
 * of the records and the container are little-endian.
 */
#include "models/pack/model_writer.h"

#include "engine/model/net_buffer.h"
#include "engine/model/security.h"

#include <zlib.h>

#include <algorithm>
#include <new>
#include <stdexcept>

namespace kestova {
namespace {

// The cast keeps the low byte of each element, so the word helpers below can pass shifted words
// unmasked.
void append(Bytes& bytes, const auto& more) {
    for (const auto byte : more) {
        bytes.push_back(static_cast<std::uint8_t>(byte));
    }
}

// Writes four bytes, so a size must fit in 32 bits: 258 becomes 2, 1, 0, 0.
void appendLittleEndian(Bytes& bytes, std::size_t word) {
    append(bytes, std::array{word, word >> 8U, word >> 16U, word >> 24U});
}

void appendBigEndian(Bytes& bytes, std::size_t word) {
    append(bytes, std::array{word >> 24U, word >> 16U, word >> 8U, word});
}

Bytes writeRecords(const ModelEntries& entries) {
    Bytes payload;
    for (const auto& [name, data] : entries) {
        appendLittleEndian(payload, name.size());
        append(payload, name);
        appendLittleEndian(payload, data.size());
        append(payload, data);
    }
    return payload;
}

/// Stored, not compressed: the nets' weights shrink by less than a tenth, while inflating them
/// took three quarters of loading the face nets. A stored stream is still one that any reader
/// inflates, and its checksum is still checked.
Bytes deflated(const Bytes& payload) {
    uLongf size = compressBound(payload.size());
    Bytes stream(size);
    // `size` goes in as the buffer's capacity and comes back as the stream's length, hence the
    // resize below.
    if (compress2(stream.data(), &size, payload.data(), payload.size(), Z_NO_COMPRESSION) != Z_OK) {
        throw std::bad_alloc();
    }
    stream.resize(size);
    return stream;
}

} // namespace

Bytes writeNetBuffer(const std::vector<ByteView>& blobs) {
    Bytes buffer(NetBuffer::kHeaderSize);
    for (const ByteView blob : blobs) {
        appendBigEndian(buffer, blob.size());
        append(buffer, blob);
    }
    return buffer;
}

Bytes writeFaceModel(const ModelNets& nets) {
    // Blobs carry a length but no name, so their position alone identifies them. The classifier is
    // one blob between two pairs.
    return writeNetBuffer({nets.proposal.structure, nets.proposal.weights,
                           nets.refinement.structure, nets.refinement.weights,
                           nets.landmarks.structure, nets.landmarks.weights, nets.quality.structure,
                           nets.quality.weights, nets.eye.structure, nets.eye.weights,
                           nets.classifier, nets.antiSpoof.structure, nets.antiSpoof.weights});
}

Bytes writeCardModel(const ModelNets& nets) {
    return writeNetBuffer({nets.card.structure, nets.card.weights});
}

Bytes writeContainer(const ModelEntries& entries, const ScrambleSteps& steps) {
    const Bytes payload = writeRecords(entries);
    Bytes scrambled;
    if (CSecurity::encrypt(steps, deflated(payload), scrambled) != 0) {
        throw std::invalid_argument("unknown scramble step");
    }

    Bytes file;
    append(file, CSerializer::version);
    append(file, Bytes(CSerializer::prefix * kWordSize));
    for (const std::int32_t step : steps) {
        appendLittleEndian(file, static_cast<std::size_t>(step));
    }
    append(file, Bytes(CSerializer::suffix * kWordSize));
    // This is the size before deflating, not the length of the scrambled bytes that follow.
    appendLittleEndian(file, payload.size());
    append(file, scrambled);
    return file;
}

Bytes writeModelFile(const ModelNets& nets) {
    return writeContainer({{std::string(kFaceModelEntry), writeFaceModel(nets)},
                           {std::string(kCardModelEntry), writeCardModel(nets)}});
}

} // namespace kestova
