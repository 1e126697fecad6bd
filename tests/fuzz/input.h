#pragma once

#include <algorithm>
#include <cstdint>
#include <span>

namespace kestova::test {

/// Hands out a fuzzer's input piece by piece. Past its end come zeros.
class FuzzInput {
public:
    FuzzInput(const std::uint8_t* data, std::size_t size) : rest_(data, size) {}

    std::span<const std::uint8_t> bytes(std::size_t count) {
        const auto taken = rest_.first(std::min(count, rest_.size()));
        rest_ = rest_.subspan(taken.size());
        return taken;
    }

    std::span<const std::uint8_t> rest() { return bytes(rest_.size()); }

    template <class Number>
    Number next() {
        Number number{};
        std::ranges::copy(bytes(sizeof number), reinterpret_cast<std::uint8_t*>(&number));
        return number;
    }

private:
    std::span<const std::uint8_t> rest_;
};

} // namespace kestova::test
