/*
 * Provides ncnn's `Net` and `Extractor` on top of `Model`. The structure must be loaded before the
 * weights, and an extractor shares the model, so it keeps working on it after the net is cleared.
 * Input is only stored; the first `extract` that misses the cached outputs runs the net.
 */
#include "inference/model.h"
#include "inference/structure_reader.h"

#include <net.h>

#include <utility>

namespace ncnn {
namespace {

using kestova::inference::Model;

constexpr int kSuccess = 0;
constexpr int kFailure = -1;

} // namespace

int Net::load_param_bin(const DataReader& reader) {
    clear();
    auto graph = kestova::inference::readStructure(reader);
    if (!graph) {
        return kFailure;
    }
    // Must come before the graph is moved into the model.
    blobs_.resize(graph->blobCount);
    model_ = std::make_shared<Model>(std::move(*graph), opt.num_threads);
    return kSuccess;
}

int Net::load_model(const DataReader& reader) {
    return model_ && model_->loadWeights(reader) ? kSuccess : kFailure;
}

void Net::clear() {
    model_.reset();
    blobs_.clear();
}

Extractor Net::create_extractor() const {
    return Extractor(model_);
}

Extractor::Extractor(std::shared_ptr<Model> model) : model_(std::move(model)) {}

void Extractor::set_light_mode(bool /*enable*/) {}

int Extractor::input(int blob_index, const Mat& in) {
    if (!model_ || blob_index != model_->inputBlob()) {
        return kFailure;
    }
    input_ = in;
    // Results of the previous input must not answer for the new one.
    outputs_.clear();
    return kSuccess;
}

int Extractor::extract(int blob_index, Mat& feat) {
    if (model_ && !outputs_.contains(blob_index)) {
        // A run also returns the blobs that no layer reads, so extracting one of those later needs
        // no second run. `merge` keeps entries already present.
        outputs_.merge(model_->run(input_, blob_index));
    }
    const auto output = outputs_.find(blob_index);
    feat = output != outputs_.end() ? output->second : Mat();
    return feat.empty() ? kFailure : kSuccess;
}

} // namespace ncnn
