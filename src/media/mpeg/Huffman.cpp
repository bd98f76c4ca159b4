#include "media/mpeg/Huffman.h"

#include "media/mpeg/HuffmanCodes.h"

#include <algorithm>
#include <vector>

namespace {

// Looks a code up by its first bits and, where those are not enough, in a second table by the rest.
class TLookupTable
{
public:
    struct TEntry
    {
        uint16_t Value = 0; // x * 16 + y, or where the second table starts
        uint8_t Length = 0;
        uint8_t MoreBits = 0;
    };

    explicit TLookupTable(const THuffmanCode& code) : entries_(1 << FirstBits)
    {
        for (size_t i = 0; i < code.Words.size(); ++i) {
            if (const int more = code.Lengths[i] - FirstBits; more > 0) {
                TEntry& link = entries_[code.Words[i] >> more];
                link.MoreBits = std::max<uint8_t>(link.MoreBits, more);
            }
        }
        for (int i = 0; i < 1 << FirstBits; ++i) {
            if (const int more = entries_[i].MoreBits) {
                entries_[i].Value = uint16_t(entries_.size());
                entries_.resize(entries_.size() + (1 << more));
            }
        }
        for (size_t i = 0; i < code.Words.size(); ++i)
            Enter(code.Words[i], {uint16_t(i / code.Columns * 16 + i % code.Columns), code.Lengths[i]});
    }

    TEntry Find(uint64_t bits) const
    {
        const TEntry first = entries_[bits >> (64 - FirstBits)];
        return first.MoreBits ? entries_[first.Value + (bits << FirstBits >> (64 - first.MoreBits))] : first;
    }

private:
    static constexpr int FirstBits = 8;

    void Enter(int word, TEntry entry)
    {
        int start = 0;
        int spareBits = FirstBits - entry.Length;
        if (const int more = -spareBits; more > 0) {
            const TEntry link = entries_[word >> more];
            start = link.Value;
            spareBits = link.MoreBits - more;
            word &= (1 << more) - 1;
        }
        std::fill_n(entries_.begin() + start + (word << spareBits), 1 << spareBits, entry);
    }

    std::vector<TEntry> entries_;
};

struct TLookupTables
{
    TLookupTables()
    {
        for (int table = 0; table < PairTableCount; ++table)
            Pairs.emplace_back(PairCode(table));
    }

    std::vector<TLookupTable> Pairs;
    TLookupTable Quads{QuadCode()};
};

// The bits of one pair or quad, which all fit into one word.
struct TCodeBits
{
    uint64_t Bits;
    int Used = 0;

    int Take(int count)
    {
        const auto value = int(Bits >> 32 >> (32 - count));
        Bits <<= count;
        Used += count;
        return value;
    }

    int TakeSigned(int magnitude, int escapeBits = 0)
    {
        if (magnitude == 15)
            magnitude += Take(escapeBits);
        return Take(magnitude != 0) ? -magnitude : magnitude;
    }
};

} // namespace

int ReadQuantisedLines(const TGranule& granule, TBitReader& bits, size_t end, std::array<int, GranuleLines>& lines)
{
    static const TLookupTables tables;
    int line = 0;
    for (size_t region = 0; region < granule.Tables.size(); ++region) {
        const TLookupTable& table = tables.Pairs[granule.Tables[region]];
        const int escapeBits = PairEscapeBits(granule.Tables[region]);
        for (const int regionEnd = std::min(granule.RegionEnds[region], 2 * granule.BigValues); line < regionEnd;) {
            TCodeBits code{bits.Peek()};
            const auto pair = table.Find(code.Bits);
            code.Take(pair.Length);
            lines[line++] = code.TakeSigned(pair.Value >> 4, escapeBits);
            lines[line++] = code.TakeSigned(pair.Value & 15, escapeBits);
            bits.Skip(code.Used);
        }
    }

    while (line + 4 <= GranuleLines && bits.Position() < end) {
        TCodeBits code{bits.Peek()};
        int quad = 0;
        if (granule.FixedLengthQuads) {
            quad = 15 - code.Take(4);
        } else {
            const auto entry = tables.Quads.Find(code.Bits);
            quad = entry.Value;
            code.Take(entry.Length);
        }
        for (int i = 0; i < 4; ++i)
            lines[line + i] = code.TakeSigned(quad >> (3 - i) & 1);
        bits.Skip(code.Used);
        // Stuffing at the end may look like the start of one more quad.
        if (bits.Position() <= end)
            line += 4;
    }
    return line;
}
