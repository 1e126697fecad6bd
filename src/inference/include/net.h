#pragma once

#include "datareader.h"
#include "mat.h"
#include "option.h"

#include <map>
#include <memory>
#include <vector>

namespace kestova::inference {
class Model;
}

namespace ncnn {

/// One slot of a net's blob table. Only their number is of use to callers.
struct Blob {};

/// One run of a net. Operations return 0 on success.
class Extractor {
public:
    /// Accepted and ignored: intermediate results always share their memory.
    void set_light_mode(bool enable);

    /// Only the blob of the net's Input layer can be fed.
    int input(int blob_index, const Mat& in);

    /// The first call runs the net. Fails when the input's size does not suit the layers.
    int extract(int blob_index, Mat& feat);

private:
    friend class Net;
    explicit Extractor(std::shared_ptr<kestova::inference::Model> model);

    std::shared_ptr<kestova::inference::Model> model_;
    Mat input_;
    std::map<int, Mat> outputs_;
};

/// A net in the binary format of docs/nets.md. A net and its extractors serve one thread at a time.
///
/// The loaders return 0 on success. Malformed data fails the load and leaves a net that cannot run.
class Net {
public:
    Net() = default;
    Net(const Net&) = delete;
    Net& operator=(const Net&) = delete;

    int load_param_bin(const DataReader& reader);
    int load_model(const DataReader& reader);
    void clear();

    const std::vector<Blob>& blobs() const { return blobs_; }
    Extractor create_extractor() const;

    Option opt;

private:
    std::shared_ptr<kestova::inference::Model> model_;
    std::vector<Blob> blobs_;
};

} // namespace ncnn
