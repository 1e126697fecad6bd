#pragma once

#include "inference/graph.h"

#include <datareader.h>
#include <mat.h>

#include <memory>
#include <optional>

namespace kestova::inference {

/// Which inputs a net's layers suit, read from its structure alone. ncnn trusts a net to fit what
/// it is fed: a layer given more values than its weights cover reads past them, and the net gives
/// numbers that look like any other. It trusts the structure and the weights as much, so callers
/// ask this before they hand either to a runtime, and before every run, whichever runtime runs it.
class NetFit {
public:
    /// Nothing when the structure is malformed or leaves the layers that the format allows.
    static std::optional<NetFit> read(const ncnn::DataReader& structure);

    /// Whether the weights hold what the layers take: not cut short, of a known kind and finite.
    bool admits(const ncnn::DataReader& weights) const;

    /// The blob that the Input layer writes, where every shape is inferred from.
    int inputBlob() const { return graph_->inputBlob(); }
    /// Whether a layer writes the blob. ncnn looks for the writer of any other before its first
    /// layer.
    bool writes(int blob) const;

    /// Whether every layer suits this input, fed at `inputBlob()`, within the memory that a run
    /// may take.
    bool suits(const ncnn::Mat& input) const;

private:
    explicit NetFit(Graph graph);

    std::shared_ptr<const Graph> graph_;
};

} // namespace kestova::inference
