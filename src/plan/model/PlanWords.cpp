// Words in the plan: the learner's own, the order of word folders, and grading.
// A word's node in the global dictionary holds its results; every other node of that word shows a copy.
#include "plan/model/SagiPlan.h"

#include "base/BFMisc.h"
#include "base/program/AppTexts.h"
#include "base/program/CourseSettings.h"
#include "base/program/FrameState.h"
#include "base/program/UserIDs.h"
#include "coursedata/course/AppMessageBox.h"
#include "coursedata/dictionary/DictIF2.h"
#include "plan/model/NodeFactory.h"
#include "plan/model/WordCatalog.h"
#include "platform/core/Clock.h"

#include <algorithm>

namespace {

using P = TNodeProxy3;

constexpr int HalfRightScore = 50;
constexpr int Keep = -1;
// The score to store, by the old grade and the new one: a word takes two answers from wrong to right, and back.
constexpr int GradeTable[4][3] = {{0, 50, 100}, {0, Keep, 50}, {0, Keep, 100}, {50, Keep, 100}};

// In the order of WordResultKind.
constexpr struct
{
    int P::*Sum;
    int P::*Available;
    int P::*Corrections;
} ResultGroups[] = {{&P::ContentResultSum, &P::ContentAvailableCount, &P::ContentCorrectionCount},
                    {&P::DictationResultSum, &P::DictationAvailableCount, &P::DictationCorrectionCount},
                    {&P::PronunciationResultSum, &P::PronunciationAvailableCount, &P::PronunciationCorrectionCount}};

void Grade(TNodeProxy3& word, WordResultKind kind, WordGrade grade)
{
    const auto& group = ResultGroups[int(kind)];
    const WordGrade old = GradeResult(word.*group.Sum, word.*group.Available);
    const int score = GradeTable[int(old)][int(grade) - int(WordGrade::Wrong)];
    if (score == Keep)
        return;
    word.*group.Sum = score;
    word.*group.Available = 1;
    ++(word.*group.Corrections);
}

QString WithoutSentenceMarks(QString caption)
{
    return caption.remove(u'!').remove(u'.').remove(u'?');
}

// A sort descriptor is pairs of a column and a direction, such as "2D0A".
enum SortColumn : char16_t
{
    ByCaption = u'0',
    ByContent,
    ByPronunciation,
    ByDictation,
    ByDate
};

double SortValue(const TPlanNode& node, char16_t column, bool ascending)
{
    const TNodeProxy3& word = node.Proxy;
    switch (column) {
    case ByContent:
        return node.Parent()->Proxy.DictionaryIndexCardBox ? word.CompartmentNumber : word.GetContentPercent(ascending);
    case ByPronunciation:
        return word.GetPronunciationPercent(ascending);
    case ByDictation:
        return word.GetDictationPercent(ascending);
    case ByDate:
        return word.Date;
    default:
        return 0;
    }
}

class TWordOrder
{
public:
    explicit TWordOrder(const TPlanNode& folder) : descriptor_(folder.Proxy.SortDescriptor)
    {
        for (const TPlanNode* child : folder.Children()) {
            const TNodeProxy3& proxy = child->Proxy;
            const QString& caption = proxy.CaptionText.isEmpty() ? proxy.Name : proxy.CaptionText;
            captionKeys_.push_back(CollationKey(WithoutSentenceMarks(caption), Qt::CaseInsensitive));
        }
    }

    bool operator()(const TPlanNode& a, const TPlanNode& b) const
    {
        if ((a.Kind() == inWordFolder) != (b.Kind() == inWordFolder))
            return a.Kind() == inWordFolder;
        if (a.Proxy.DictionaryCompartment && b.Proxy.DictionaryCompartment)
            return a.Proxy.CaptionID < b.Proxy.CaptionID;
        for (qsizetype pair = 0; pair + 1 < descriptor_.size(); pair += 2) {
            const char16_t column = descriptor_[pair].unicode();
            const bool ascending = descriptor_[pair + 1] != u'D';
            const std::partial_ordering order =
                column == ByCaption ? captionKeys_[a.Index()] <=> captionKeys_[b.Index()]
                                    : SortValue(a, column, ascending) <=> SortValue(b, column, ascending);
            if (order != 0)
                return (order < 0) == ascending;
        }
        return false;
    }

private:
    QString descriptor_;
    std::vector<std::string> captionKeys_;
};

TCategoryResult ProgressOf(const TNodeProxy3& word)
{
    return {word.ContentResultSum, 1, word.ContentAvailableCount};
}

bool HasAnyResult(const TNodeProxy3& word)
{
    return word.ContentAvailableCount || word.DictationAvailableCount || word.PronunciationAvailableCount;
}

void TakeResults(TNodeProxy3& word, const TNodeProxy3& source)
{
    word.AssignResults(source);
    word.Date = source.Date;
}

void CountWord(TNodeProxy3& word)
{
    const TDictionaryInfo* entry = DictionaryInterface().FindBrowseRecord(word.ID);
    word.ContentResultCount = 1;
    word.PronunciationResultCount = entry && !entry->Transcription.isEmpty();
    word.DictationResultCount = entry && entry->HasAudio;
}

} // namespace

WordGrade GradeResult(int score, int availableCount)
{
    if (availableCount == 0)
        return WordGrade::None;
    return score == 0 ? WordGrade::Wrong : score == HalfRightScore ? WordGrade::HalfRight : WordGrade::Right;
}

int CompareWordCaptions(const QString& a, const QString& b, Qt::CaseSensitivity sensitivity)
{
    const auto compare = sensitivity == Qt::CaseSensitive ? WideCompareInvariant : WideCompareText;
    return compare(WithoutSentenceMarks(a), WithoutSentenceMarks(b));
}

void TSagiPlan::ApplySortDescriptor(TPlanNode& folder)
{
    const QString& descriptor = folder.Proxy.SortDescriptor;
    if (!descriptor.isEmpty() && descriptor != NeverSorted && !folder.Proxy.SortHold)
        SortChildren(folder, TWordOrder(folder));
}

void TSagiPlan::AddToMyWords(int wordID, int lookUpFlags)
{
    if (!(lookUpFlags & difNoTranslation))
        AddToMyWords(std::vector{wordID}, true);
}

// A dialogue that gives no words keeps none of the others from the learner's words; it is named afterwards.
void TSagiPlan::AddWordsOfSelection()
{
    TWordScan scan;
    {
        const auto busy = ShowBusy();
        scan = ScanForWords(CollectSelected());
        AddToMyWords(scan.WordIDs, !Settings().FilterPaneEnabled);
    }
    if (!scan.Unread.isEmpty())
        ShowAppMessageBox(scan.Unread.join(u'\n'), MessageIcon::Error);
}

void TSagiPlan::AddToMyWords(const std::vector<int>& wordIDs, bool scrollToTop)
{
    TPlanNode* myWords = FindSection(&P::DictionaryMyWords);
    if (!myWords || !GlobalDictionary())
        return;
    const TUpdate update(*this);
    for (const int id : wordIDs)
        AddWordToSection(id, *myWords);
    ApplySortDescriptor(*myWords);
    ApplySortDescriptor(*GlobalDictionary());
    RecomputeWordNodes();
    MakeFullyVisible(*myWords);
    SetExpanded(*myWords, true);
    if (scrollToTop)
        ScrollToNode(*myWords, Scroll::ToTop);
}

bool TSagiPlan::AddWordToSection(int wordID, TPlanNode& section)
{
    const TDictionaryInfo* entry = DictionaryInterface().FindBrowseRecord(wordID);
    const int limit = Settings().MaxWordNodes;
    if (!entry || !GlobalDictionary() || FindChildByID(&section, wordID) ||
        (limit != 0 && GlobalDictionary()->ChildCount() >= limit))
        return false;
    const TUpdate update(*this);
    TNodeProxy3 word = MakeWord(wordID, entry->Word, false);
    const TNodeProxy3& master = RegisterGlobalWord(wordID, entry->Word).Proxy;
    word.AssignResults(master);
    word.Date = master.Date;
    if (&section != GlobalDictionary())
        InsertRecorded(section, std::move(word));
    return true;
}

// A card that names another word takes its results along, and leaves the lists that hold the old word without a
// node in the global dictionary. When the word comes back, its node takes the latest results those lists still show,
// not those of the renamed nodes, which were another word's. Plans that an earlier version saved may hold that node
// without them.
TPlanNode& TSagiPlan::RegisterGlobalWord(int wordID, const QString& caption, const TNodeList& renamed)
{
    TPlanNode* master = FindChildByID(GlobalDictionary(), wordID);
    const TPlanNode* shown = master && HasAnyResult(master->Proxy) ? nullptr : LatestResultsShown(wordID, renamed);
    if (!master) {
        TNodeProxy3 word = MakeWord(wordID, caption, false);
        if (shown)
            TakeResults(word, shown->Proxy);
        master = &InsertRecorded(*GlobalDictionary(), std::move(word));
    } else if (shown) {
        TakeResults(master->Proxy, shown->Proxy);
        dictionaryProgressRevision_ = 0;
        RecordProperties(*master);
    }
    master->Proxy.CaptionText = caption;
    CountWord(master->Proxy);
    if (shown)
        ShareWordResults(*master);
    return *master;
}

const TPlanNode* TSagiPlan::LatestResultsShown(int wordID, const TNodeList& renamed) const
{
    const TPlanNode* latest = nullptr;
    for (const TPlanNode* node : FindNodesByID(wordID)) {
        if (node->Kind() == inWord && HasAnyResult(node->Proxy) && std::ranges::find(renamed, node) == renamed.end() &&
            (!latest || node->Proxy.Date > latest->Proxy.Date))
            latest = node;
    }
    return latest;
}

void TSagiPlan::ReviewSelectedWords()
{
    const TNodeList selected = SelectedNodes();
    if (selected.empty() || selected.front()->Kind() != inWord ||
        !FindFlaggedAncestor(selected.front(), &P::DictionaryMyWords))
        return;
    const TUpdate update(*this);
    TPlanNode& review = AddChild(*selected.front()->Parent(), MakeNamedNode(inWordFolder, AppCaptionWordReview),
                                 AttachMode::AddChildFirst);
    review.Proxy.SortDescriptor = SortByCaption;
    for (const TPlanNode* word : selected) {
        if (word->Kind() == inWord && CanCopyOrMove(*word, true, &review))
            CopyTo(*word, review, AttachMode::AddChildLast, CopyMode::Verbatim);
    }
    SetExpanded(review, true);
    ClearSelection();
}

bool TSagiPlan::CanAddWord(const TPlanNode* node) const
{
    if (node && node->Kind() == inWord)
        node = node->Parent();
    if (!node || node->Kind() != inWordFolder || node == DictionaryFolder())
        return false;
    const TNodeProxy3& folder = node->Proxy;
    return !folder.DictionaryCompartment && !folder.DictionaryMyIndexCardBoxes && !folder.DictionaryContentFeature &&
           !folder.A1 && !folder.A2 && !folder.B1 && !folder.B2;
}

void TSagiPlan::AddNewWord()
{
    TPlanNode* focused = FocusedNode();
    if (Settings().ReadOnlySP || !Settings().VT || !CanAddWord(focused))
        return;
    const TUpdate update(*this);
    TPlanNode& folder = focused->Kind() == inWord ? *focused->Parent() : *focused;
    TPlanNode& word = InsertRecorded(folder, MakeNamedNode(inWord, AppCaptionNew));
    SetExpanded(folder, true);
    OpenNode(&word);
}

// A card that the learner added is one word in every folder that it was copied to, and its entry moves when it gets
// its word: a copy left with the old ID would show an empty card.
void TSagiPlan::UpdateWordNode(int parentID, int id, int newID, WordChange change)
{
    const TUpdate update(*this);
    UpdateWordNodeIn(parentID, id, newID, change);
    if (!IsUserRangeID(id) || newID == id || (change != WordChange::NewEntry && change != WordChange::ExistingEntry))
        return;
    const TNodeList copies = FindNodesByID(id);
    for (const TNodeHandle& handle : std::vector<TNodeHandle>(copies.begin(), copies.end())) {
        if (const TPlanNode* copy = handle.Get(); copy && copy->Kind() == inWord && copy->ID() == id)
            UpdateWordNodeIn(copy->Key().ParentID, id, newID, change);
    }
}

void TSagiPlan::UpdateWordNodeIn(int parentID, int id, int newID, WordChange change)
{
    TPlanNode* word = FindNode(parentID, id);
    if (!word)
        return;
    const TUpdate update(*this);
    // In a box the pool word and its card are one word, and the next refill drops a card without its pool word.
    TPlanNode* box = word->Parent()->Proxy.DictionaryCompartment ? word->Parent()->Parent() : word->Parent();
    if (!box->Proxy.DictionaryIndexCardBox)
        box = nullptr;
    const TNodeList sameWord =
        box ? box->Collect([&](const TPlanNode& node) { return node.Kind() == inWord && node.ID() == id; })
            : TNodeList{word};
    if (change == WordChange::ExistingEntry &&
        (FindChildWithID(word->Parent(), word, newID) || (box && FindChildWithID(box, word, newID)))) {
        const std::vector<TNodeHandle> handles(sameWord.begin(), sameWord.end());
        for (const TNodeHandle& handle : handles) {
            if (TPlanNode* node = handle.Get())
                DeleteRecorded(*node);
        }
        return RefillIndexCardBox(box);
    }
    const bool renamed = (change == WordChange::NewEntry || change == WordChange::ExistingEntry) && newID != id;
    if (change == WordChange::NewEntry || change == WordChange::ExistingEntry) {
        for (TPlanNode* node : sameWord) {
            SetNodeID(*node, newID);
            if (node != word)
                UpdateNodeCaption(node->Proxy);
        }
        FrameState().CurrentNodeID = newID;
        if (box)
            UpdateCompartmentNumbers();
    }
    if (change != WordChange::None) {
        UpdateNodeCaption(word->Proxy);
        if (GlobalDictionary()) {
            ShareWordResults(RegisterGlobalWord(word->ID(), word->Proxy.CaptionText, renamed ? sameWord : TNodeList{}));
            ApplySortDescriptor(*GlobalDictionary());
        }
    }
    RecomputeWordNodes(word);
}

void TSagiPlan::StoreWordResult(int parentID, int id, int score, WordResultKind kind)
{
    TPlanNode* word = FindNode(parentID, id);
    TPlanNode* master = word ? FindChildByID(GlobalDictionary(), id) : nullptr;
    if (!master)
        return;
    const TUpdate update(*this);
    const WordGrade grade = GradeResult(score, 1);
    master->Proxy.Date = Now();
    const TCategoryResult before = ProgressOf(master->Proxy);
    Grade(master->Proxy, kind, grade);
    if (dictionaryProgressRevision_ == Revision()) {
        const TCategoryResult after = ProgressOf(master->Proxy);
        dictionaryProgress_.ResultSum += after.ResultSum - before.ResultSum;
        dictionaryProgress_.AvailableCount += after.AvailableCount - before.AvailableCount;
    }
    WriteDelta(*master, TChangeOperation::Update);
    CopyWordResults(id);
    if (kind != WordResultKind::Pronunciation && word->Parent()->Proxy.DictionaryCompartment)
        ScheduleCardMove(*word, grade);
}

// Returns the nodes that took the results; those whose results changed get a record.
TNodeList TSagiPlan::ShareWordResults(const TPlanNode& master)
{
    TNodeList copies = FindNodesByID(master.ID());
    std::erase_if(copies, [&](const TPlanNode* node) { return node == &master || node->Kind() != inWord; });
    for (TPlanNode* copy : copies) {
        const bool changed = !copy->Proxy.HasResultsOf(master.Proxy) || copy->Proxy.Date != master.Proxy.Date;
        copy->Proxy.AssignResults(master.Proxy);
        copy->Proxy.Date = master.Proxy.Date;
        copy->Proxy.CaptionText = master.Proxy.CaptionText;
        if (changed)
            RecordProperties(*copy);
    }
    return copies;
}

void TSagiPlan::CopyWordResults(int wordID)
{
    TPlanNode* master = FindChildByID(GlobalDictionary(), wordID);
    if (!master)
        return;
    const TUpdate update(*this);
    const auto raiseDates = [&](const TPlanNode& word) {
        for (TPlanNode* folder = word.Parent(); folder->Kind() == inWordFolder; folder = folder->Parent())
            folder->Proxy.Date = std::max(folder->Proxy.Date, word.Proxy.Date);
    };
    raiseDates(*master);
    for (TPlanNode* copy : ShareWordResults(*master)) {
        raiseDates(*copy);
        // A result cannot change the order of captions.
        if (copy->Parent()->Proxy.SortDescriptor != SortByCaption)
            ApplySortDescriptor(*copy->Parent());
    }
    PropagateFrom(*master);
}

const TCategoryResult& TSagiPlan::DictionaryProgress() const
{
    if (dictionaryProgressRevision_ != Revision()) {
        dictionaryProgress_ = {};
        if (const TPlanNode* global = GlobalDictionary()) {
            for (const TPlanNode* word : global->Children())
                dictionaryProgress_ += ProgressOf(word->Proxy);
        }
        dictionaryProgressRevision_ = Revision();
    }
    return dictionaryProgress_;
}

void TSagiPlan::RecomputeWordNodes(TPlanNode* node)
{
    if (!node)
        node = DictionaryFolder();
    if (!node || !node->Proxy.IsVocabulary())
        return;
    const TUpdate update(*this);
    if (node->Kind() == inWord)
        return CountWord(node->Proxy);
    node->Proxy.Date = 0;
    for (TPlanNode* child : node->Children()) {
        RecomputeWordNodes(child);
        node->Proxy.Date = std::max(node->Proxy.Date, child->Proxy.Date);
    }
}
