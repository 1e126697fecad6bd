#pragma once

#include <initializer_list>
#include <span>
#include <string>

namespace kestova {

/// The latest frames' measurements as text, newest first, each line ended by a semicolon.
///
/// The log is cut at its length limit, even in the middle of a line; the server reads it so.
class AttributeLog {
public:
    static constexpr std::size_t kMaxLength = 1200;

    const std::string& getAccumulatedLog() const { return log_; }
    void reset() { log_.clear(); }

protected:
    /// The integers, then the values with two decimals.
    void addLine(std::initializer_list<int> integers, std::span<const float> values = {});

private:
    std::string log_;
};

} // namespace kestova
