#pragma once

#include "inference/graph.h"

#include <datareader.h>
#include <mat.h>

#include <memory>
#include <optional>

namespace kestova::inference {

/// Which inputs a net's layers suit, read from its structure alone. ncnn trusts a net to fit what
/// it is fed: a layer given more values than its weights cover reads past them, and the net gives
/// numbers that look like any other. Callers ask this before every run, whichever runtime runs it.
class NetFit {
public:
    /// Nothing when the structure is malformed or leaves the layers that the format allows.
    static std::optional<NetFit> read(const ncnn::DataReader& structure);

    /// Whether every layer suits this input, within the memory that a run may take.
    bool suits(const ncnn::Mat& input) const;

private:
    explicit NetFit(Graph graph);

    std::shared_ptr<const Graph> graph_;
};

} // namespace kestova::inference
