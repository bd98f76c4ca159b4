// A set of enumerators whose values are bit masks, as option and state words in course files are.
#pragma once

#include <initializer_list>
#include <type_traits>

template <class Enum>
class TFlags
{
public:
    using Word = std::make_unsigned_t<std::underlying_type_t<Enum>>;

    constexpr TFlags() = default;
    constexpr TFlags(Enum flag) : bits_(Word(flag)) {}
    constexpr TFlags(std::initializer_list<Enum> flags)
    {
        for (const Enum flag : flags)
            bits_ |= Word(flag);
    }
    static constexpr TFlags FromBits(Word bits) { return TFlags(Enum(bits)); }

    constexpr Word Bits() const { return bits_; }
    constexpr bool IsEmpty() const { return bits_ == 0; }
    constexpr bool Has(Enum flag) const { return HasAny(flag); }
    constexpr bool HasAny(TFlags flags) const { return (bits_ & flags.bits_) != 0; }
    constexpr bool HasAll(TFlags flags) const { return (bits_ & flags.bits_) == flags.bits_; }

    constexpr void Include(TFlags flags) { bits_ |= flags.bits_; }
    constexpr void Exclude(TFlags flags) { bits_ &= Word(~flags.bits_); }
    constexpr void Set(TFlags flags, bool on) { on ? Include(flags) : Exclude(flags); }

    constexpr TFlags operator|(TFlags other) const { return FromBits(bits_ | other.bits_); }
    constexpr TFlags operator&(TFlags other) const { return FromBits(bits_ & other.bits_); }
    constexpr TFlags operator-(TFlags other) const { return FromBits(bits_ & Word(~other.bits_)); }
    constexpr bool operator==(const TFlags&) const = default;

private:
    Word bits_ = 0;
};
