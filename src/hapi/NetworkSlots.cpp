// The network's slots as the decoder sees them: each slot's decoder word and the slot it names, where words begin
// along a path, and the phones on the way to the end from where a path broke off.
#include "hapi/Network.h"

#include "hapi/Model.h"

#include <cstring>
#include <deque>
#include <limits>

namespace hapi {

namespace {

constexpr const char* WordDigits = "0123456789abcdefghijklmnopqrstuvwxyz";
constexpr int WordBase = 36;

} // namespace

// The decoder looks its word up by name at the end of every phone in every frame, so the name is short: "p" and the
// phone and how many of that phone come before it in the network, in one number of digits and lower case letters.
// Other networks use the same words again, so the decoder's dictionary grows no larger than the longest network.
std::string Network::DecoderWord(int occurrence, int phone, const Model& model)
{
    std::string digits;
    for (int64_t number = int64_t(occurrence) * (model.Phones().Count() + 1) + phone; number > 0; number /= WordBase)
        digits.insert(digits.begin(), WordDigits[number % WordBase]);
    return "p" + (digits.empty() ? std::string("0") : digits);
}

bool Network::BeginsWord(int previousSlot, int slot) const
{
    const Slot& now = slots_[size_t(slot)];
    if (previousSlot < 0 || now.phoneIndex == 0)
        return true;
    const Slot& before = slots_[size_t(previousSlot)];
    if (before.instance == now.instance)
        return false;
    if (now.phoneIndex != before.phoneIndex + 1)
        return true;
    const WordInstance& a = instances_[size_t(before.instance)];
    const WordInstance& b = instances_[size_t(now.instance)];
    if (a.word != b.word || a.outSym != b.outSym || a.phoneCount != b.phoneCount)
        return true;
    // A pronunciation's slots lie one after the other.
    const size_t first = size_t(previousSlot - before.phoneIndex), other = size_t(slot - now.phoneIndex);
    for (size_t k = 0; k < size_t(a.phoneCount); ++k)
        if (slots_[first + k].phone != slots_[other + k].phone)
            return true;
    return false;
}

int Network::WordSlot(int slot, int nextSlot) const
{
    if (slot < 0 || nextSlot < 0)
        return slot;
    const Slot& first = slots_[size_t(slot)];
    const Slot& next = slots_[size_t(nextSlot)];
    if (first.phoneIndex != 0 || next.phoneIndex != 1 || first.instance == next.instance)
        return slot;
    // A pronunciation's slots lie one after the other.
    const int own = nextSlot - 1;
    return slots_[size_t(own)].phone == first.phone ? own : slot;
}

int Network::SlotOf(const std::string& decoderWord) const
{
    if (decoderWord.size() < 2 || decoderWord.size() > 12 || decoderWord[0] != 'p')
        return -1;
    int64_t number = 0;
    for (size_t at = 1; at < decoderWord.size(); ++at) {
        const char* digit = std::strchr(WordDigits, decoderWord[at]);
        if (!digit || *digit == '\0')
            return -1;
        number = number * WordBase + (digit - WordDigits);
    }
    const int64_t occurrence = number / (phoneCount_ + 1), phone = number % (phoneCount_ + 1);
    if (size_t(phone) >= slotsOfPhone_.size() || occurrence >= int64_t(slotsOfPhone_[size_t(phone)].size()))
        return -1;
    const int slot = slotsOfPhone_[size_t(phone)][size_t(occurrence)];
    return slots_[size_t(slot)].decoderWord == decoderWord ? slot : -1;
}

std::vector<int> Network::RestOfWay(int state) const
{
    // Fewest phones first: a breadth-first search where a null transition costs nothing.
    std::vector<std::vector<const Transition*>> next(static_cast<size_t>(states_));
    for (const Transition& t : transitions_)
        next[size_t(t.from)].push_back(&t);
    std::vector<int> cost(static_cast<size_t>(states_), std::numeric_limits<int>::max());
    std::vector<const Transition*> via(static_cast<size_t>(states_), nullptr);
    std::deque<int> queue{state};
    cost[size_t(state)] = 0;
    while (!queue.empty()) {
        const int from = queue.front();
        queue.pop_front();
        for (const Transition* t : next[size_t(from)]) {
            const int step = t->slot < 0 ? 0 : 1;
            if (cost[size_t(from)] + step < cost[size_t(t->to)]) {
                cost[size_t(t->to)] = cost[size_t(from)] + step;
                via[size_t(t->to)] = t;
                step == 0 ? queue.push_front(t->to) : queue.push_back(t->to);
            }
        }
    }
    std::vector<int> slots;
    for (int at = final_; at != state && via[size_t(at)]; at = via[size_t(at)]->from)
        if (via[size_t(at)]->slot >= 0)
            slots.insert(slots.begin(), via[size_t(at)]->slot);
    return slots;
}

} // namespace hapi
