#pragma once
#include <array>
#include <bit>
#include <cstdint>
#include <optional>
#include <type_traits>
#include <vector>

// A 64-bit FNV-1a digest of the match's state, fed field by field so that
// it is the same on every machine: no pointers, no padding, doubles by their
// bits. Two machines that play the same frames agree on it.
class StateHash {
public:
    template <typename... Values>
    void add(const Values&... values)
    {
        (addOne(values), ...);
    }
    uint64_t value() const { return value_; }

private:
    void addByte(uint8_t byte)
    {
        value_ ^= byte;
        value_ *= 0x100000001b3ull;
    }
    void addWord(uint64_t word)
    {
        for (int i = 0; i < 8; ++i)
            addByte(static_cast<uint8_t>(word >> (8 * i)));
    }
    template <typename T>
    void addOne(const T& v)
    {
        if constexpr (std::is_same_v<T, bool>)
            addByte(v ? 1 : 0);
        else if constexpr (std::is_enum_v<T>)
            addWord(static_cast<uint64_t>(static_cast<int64_t>(v)));
        else if constexpr (std::is_floating_point_v<T>)
            addWord(std::bit_cast<uint64_t>(static_cast<double>(v)));
        else if constexpr (std::is_integral_v<T>)
            addWord(static_cast<uint64_t>(static_cast<int64_t>(v)));
        else if constexpr (requires(StateHash & h) { v.hashInto(h); })
            v.hashInto(*this);
        else
            addRange(v);
    }
    template <typename T>
    void addOne(const std::optional<T>& v)
    {
        addByte(v.has_value() ? 1 : 0);
        if (v)
            addOne(*v);
    }
    template <typename Range>
    void addRange(const Range& values)
    {
        addWord(static_cast<uint64_t>(std::size(values)));
        for (const auto& v : values)
            addOne(v);
    }

    uint64_t value_ = 0xcbf29ce484222325ull;
};
