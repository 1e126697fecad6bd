#pragma once

#include "inference/graph.h"
#include "inference/plan.h"

#include <datareader.h>
#include <mat.h>

#include <list>
#include <map>
#include <set>

namespace kestova::inference {

/// A loaded net, with a plan for each of the input sizes that it met last.
class Model {
public:
    Model(Graph graph, int threadCount);

    bool loadWeights(const ncnn::DataReader& reader);
    int inputBlob() const { return graph_.inputBlob(); }

    /// Runs the whole net and returns `wanted` along with every blob that no layer reads.
    /// Empty on failure.
    std::map<int, ncnn::Mat> run(const ncnn::Mat& input, int wanted);

private:
    bool expose(int blob);
    Plan* planFor(const Shape& input);

    Graph graph_;
    int threadCount_;
    bool hasWeights_ = false;
    std::set<int> outputs_;
    /// The most recently used comes first.
    std::list<Plan> plans_;
};

} // namespace kestova::inference
