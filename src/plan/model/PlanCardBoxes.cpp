// Index-card boxes. A box's children are its five compartments and then its pool of words; the cards in the
// compartments are copies of pool words, and move up with each answer that is not wrong.
#include "plan/model/SagiPlan.h"

#include "base/program/UserIDs.h"
#include "platform/core/Clock.h"

#include <algorithm>
#include <unordered_map>
#include <unordered_set>

namespace {

// The cards of one sitting, which is also the first compartment's capacity.
constexpr int CardsInSitting = 40;

TPlanNode* Compartment(const TPlanNode& box, int position)
{
    TPlanNode* child = box.Child(position);
    return child && child->Proxy.DictionaryCompartment ? child : nullptr;
}

TNodeList Compartments(const TPlanNode& box)
{
    TNodeList compartments;
    while (TPlanNode* compartment = Compartment(box, int(compartments.size())))
        compartments.push_back(compartment);
    return compartments;
}

TNodeList PoolWords(const TPlanNode& box)
{
    TNodeList words;
    std::ranges::copy_if(box.Children(), std::back_inserter(words),
                         [](auto* child) { return child->Kind() == inWord; });
    return words;
}

// A compartment that is suggested stays so until one sitting's cards have left it.
bool IsFull(const TPlanNode& compartment)
{
    const int capacity = (CardsInSitting << compartment.Index()) - (compartment.Proxy.Suggestion ? CardsInSitting : 0);
    return compartment.ChildCount() >= capacity;
}

// Neither the first compartment nor the last can overflow.
TPlanNode* HighestFullCompartment(const TPlanNode& box)
{
    for (int position = CompartmentCount - 2; position > 0; --position) {
        if (IsFull(*box.Child(position)))
            return box.Child(position);
    }
    return nullptr;
}

TPlanNode* FirstCompartmentToLearn(const TPlanNode& box)
{
    for (int position = 0; position < CompartmentCount - 1; ++position) {
        if (box.Child(position)->ChildCount() > 0)
            return box.Child(position);
    }
    return nullptr;
}

} // namespace

TNodeList TSagiPlan::IndexCardBoxes() const
{
    return Root().Collect(HasFlag(&TNodeProxy3::DictionaryIndexCardBox));
}

void TSagiPlan::InsertInCompartment(TPlanNode& box)
{
    const TUpdate update(*this);
    for (const TPlanNode* word : CollectSelected(IsOfKind(inWord))) {
        if (CanCopyOrMove(*word, true, &box))
            CopyTo(*word, box, AttachMode::AddChildLast, CopyMode::Verbatim).Proxy.SetReadOnly(false);
    }
    RefillIndexCardBox(&box);
    ApplySortDescriptor(box);
}

void TSagiPlan::RefillIndexCardBox(TPlanNode* box)
{
    if (!box || std::ssize(Compartments(*box)) < CompartmentCount)
        return;
    const TUpdate update(*this);
    const TPlanNode* suggested = HighestFullCompartment(*box);
    if (!suggested) {
        DrawNewCards(*box);
        suggested = FirstCompartmentToLearn(*box);
    }
    for (TPlanNode* compartment : Compartments(*box)) {
        if (std::exchange(compartment->Proxy.Suggestion, compartment == suggested) != compartment->Proxy.Suggestion)
            RecordProperties(*compartment);
    }
    UpdateCompartmentNumbers();
}

void TSagiPlan::DrawNewCards(TPlanNode& box)
{
    std::unordered_set<int> dealt;
    for (const TPlanNode* compartment : Compartments(box)) {
        for (const TPlanNode* card : compartment->Children())
            dealt.insert(card->ID());
    }
    TNodeList free = PoolWords(box);
    std::erase_if(free, [&](const TPlanNode* word) { return dealt.contains(word->ID()); });

    TPlanNode& first = *box.FirstChild();
    while (!free.empty() && first.ChildCount() < CardsInSitting) {
        std::swap(free[Random(int(free.size()))], free.back());
        SetVisible(CopyTo(*free.back(), first, AttachMode::AddChildLast, CopyMode::Verbatim), true);
        free.pop_back();
    }
}

void TSagiPlan::UpdateCompartmentNumbers()
{
    const TUpdate update(*this);
    const TNodeList boxes = IndexCardBoxes();
    for (const TNodeHandle& handle : std::vector<TNodeHandle>(boxes.begin(), boxes.end())) {
        const TPlanNode* box = handle.Get();
        if (!box)
            continue;
        std::unordered_map<int, TPlanNode*> pool;
        for (TPlanNode* word : PoolWords(*box)) {
            word->Proxy.CompartmentNumber = 0;
            pool.emplace(word->ID(), word);
        }
        for (TPlanNode* compartment : Compartments(*box)) {
            DeleteBelow(*compartment, [&](const TPlanNode& card) { return !pool.contains(card.ID()); });
            for (const TPlanNode* card : compartment->Children())
                pool.at(card->ID())->Proxy.CompartmentNumber = compartment->Index() + 1;
        }
    }
}

// The card stays where it is for as long as its screen shows it.
void TSagiPlan::ScheduleCardMove(TPlanNode& card, WordGrade grade)
{
    const TPlanNode& compartment = *card.Parent();
    TPlanNode& box = *compartment.Parent();
    ++box.Proxy.AnsweredCount;
    if (grade == WordGrade::Right)
        ++box.Proxy.RightCount;
    TPlanNode* target = Compartment(box, grade == WordGrade::Wrong ? 0 : compartment.Index() + 1);
    if (target != &compartment) {
        pendingCard_ = &card;
        pendingCompartment_ = target;
    }
}

void TSagiPlan::ApplyPendingMove()
{
    TPlanNode* card = std::exchange(pendingCard_, {}).Get();
    TPlanNode* target = std::exchange(pendingCompartment_, {}).Get();
    if (!card || !target)
        return;
    const TUpdate update(*this);
    WriteDelta(*card, TChangeOperation::Delete);
    KeepingRecords([&] { MoveTo(*card, *target); });
    WriteDelta(*card, TChangeOperation::Insert);
    if (TPlanNode* poolWord = FindChildByID(target->Parent(), card->ID()))
        poolWord->Proxy.CompartmentNumber = target->Index() + 1;
}

TPlanNode* TSagiPlan::OpenCardCompartment(TPlanNode* compartment, bool ownWordsFirst)
{
    if (!compartment)
        return nullptr;
    const TUpdate update(*this);
    compartment->Proxy.SortHold = true;
    SetExpanded(*compartment, false);
    if (compartment->Proxy.DictionaryCompartment) {
        for (TPlanNode* sibling : compartment->Parent()->Children()) {
            SetExpanded(*sibling, false);
            SetVisible(*sibling, sibling->Kind() == inWordFolder);
        }
    }
    ShuffleChildren(*compartment, [&](const TPlanNode& node) {
        return node.Kind() != inWord || (ownWordsFirst && IsUpperRangeID(node.ID()));
    });
    for (TPlanNode* child : compartment->Children()) {
        if (child->Kind() == inWord)
            return child;
    }
    return nullptr;
}

TPlanNode* TSagiPlan::CloseCardCompartment(const TPlanNode* keepFor)
{
    TPlanNode* compartment = FindSection(&TNodeProxy3::SortHold);
    if (!compartment || (keepFor && keepFor->Parent() == compartment))
        return nullptr;
    const TUpdate update(*this);
    compartment->Proxy.SortHold = false;
    SetExpanded(*compartment, true);
    if (!compartment->Proxy.DictionaryCompartment) {
        ApplySortDescriptor(*compartment);
        return nullptr;
    }
    for (TPlanNode* word : PoolWords(*compartment->Parent()))
        SetVisible(*word, true);
    return compartment->Parent();
}
