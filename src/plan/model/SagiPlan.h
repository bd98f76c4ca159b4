// The learner's plan without its window: it is built from the course, takes results, leads on through tests and
// reviews, keeps the word cards, and is saved and loaded. The sources beside it are named for these concerns.
#pragma once

#include "base/VekTypes.h"
#include "base/program/ApplicationState.h"
#include "plan/model/PlanTree.h"
#include "platform/core/ScopeExit.h"

#include <QObject>

#include <array>

class TStream;
class TUnitList;

enum class CaptionFlag
{
    Prefix = 1,
    SixDigitIndex = 2,
    KeepSuperscripts = 4,
    PrefixWithStop = 8
};
using TCaptionFlags = TFlags<CaptionFlag>;

enum class WordResultKind
{
    Content,
    Dictation,
    Pronunciation
};
enum class WordGrade
{
    None,
    Wrong,
    HalfRight,
    Right
};
// What saving a word card did to the dictionary.
enum class WordChange
{
    None,
    NewEntry,
    SameEntry,
    ExistingEntry
};

enum class ExamPruning
{
    LoneDialogs = 1,
    EmptyFolders = 2,
    GrammarIntros = 4,
    FoldersWithoutWork = 8
};
using TExamPruning = TFlags<ExamPruning>;

// The learner's average in each skill category but None, or NoThreshold.
using TCategoryThresholds = std::array<int, std::size_t(TSkillCategory::None)>;
inline constexpr int NoThreshold = -1;
inline constexpr TCategoryThresholds NoThresholds = [] {
    TCategoryThresholds thresholds{};
    thresholds.fill(NoThreshold);
    return thresholds;
}();

inline constexpr int CompartmentCount = 5;
inline constexpr char SortByCaption[] = "0A";
inline constexpr char NeverSorted[] = "*";

enum class LoadResult
{
    Loaded,
    Empty,
    Refused
};

class TSagiPlan : public TPlanTree
{
public:
    explicit TSagiPlan(IPlanHost& host);
    ~TSagiPlan() override;

    ICourseScreen* CurrentScreen() const { return host_.CurrentScreen(); }
    // The root of all vocabulary: the first word folder.
    TPlanNode* DictionaryFolder() const { return dictionaryFolder_.Get(); }
    TPlanNode* GlobalDictionary() const { return globalDictionary_.Get(); }
    // The content results of the global dictionary's words together, each word counting once. Kept as words are
    // answered, and summed again after a change of structure or a propagation over the whole plan.
    const TCategoryResult& DictionaryProgress() const;

    // Building. BuildFromCourse does nothing without a "course" element. After it, or LoadPlan, the plan counts as
    // saved: the host saves it where it is not.
    void BuildFromCourse(const TUnitList* course);
    // Each of these gives null when the course lacks the section.
    TPlanNode* AddIndexCardBox(bool readOnly);
    TPlanNode* AddExam(bool readOnly);
    TPlanNode* AddCurriculum(bool readOnly);
    TPlanNode* AddExamTraining(bool readOnly);
    void ApplyNodeDisplayState(TPlanNode& node, bool initial);

    // The plan file. A plan that is damaged or of another course is reported and refused, and changes nothing.
    LoadResult LoadPlan(TStream* stream);
    LoadResult LoadPlan(const TUnitList& document);
    // Whether LoadPlan would take the document; it reports why not.
    bool CheckPlanDocument(const TUnitList& document) const;
    // The node that was shown last, as far as change records know; otherwise 0 and 0.
    TPlanNodeKey StoredCurrentNode() const { return storedCurrentNode_; }
    void BuildPlanDocument(TUnitList& document);
    // With enrich, the learner's words carry their details, for the portal.
    void SavePlanToStream(TStream& stream, bool enrich = false);
    void NodeToElement(TUnitList& element, TPlanNode& node, bool noChildren = false, bool compact = false);
    std::unique_ptr<TPlanNode> UnitListToNode(const TUnitList& element, bool insideTest, bool recursive) const;

    // Change records, with "/FILE". They go to the host when the batch ends. A change of structure without a record
    // has the whole plan saved, so only changed properties need a call: RecordProperties or RecordWholePlan.
    void WriteDelta(TPlanNode& node, TChangeOperation operation);
    void WriteSelectDeltas(int parentID, int id);
    void RecordProperties(TPlanNode& node);
    void RecordWholePlan();
    TPlanNode& InsertRecorded(TPlanNode& parent, TNodeProxy3 proxy);
    void DeleteRecorded(TPlanNode& node);
    std::string BuildDeltaRecord(TPlanNode& node, TChangeOperation operation, bool compact = false);

    // Captions
    TLanguage CaptionLanguage() const { return captionLanguage_; }
    void SetCaptionLanguage(TLanguage language);
    static void UpdateNodeCaption(TNodeProxy3& proxy, TLanguage language);
    void UpdateNodeCaption(TNodeProxy3& proxy) const { UpdateNodeCaption(proxy, captionLanguage_); }
    static QString FormatProxyCaption(const TNodeProxy3& proxy, TCaptionFlags flags = {});
    static QString GetNodeCaption(const TPlanNode* node, TCaptionFlags flags = {});

    // Opening nodes. A key that names no node is changed to the first node's.
    TApplicationState GetScreenKind(int& parentID, int& id) const;
    void OpenNode(TPlanNode* node);
    void OpenNodeByKey(int parentID, int id);
    // A folder's screen keeps the entries it was built with: one that shows any of these nodes is built again, from
    // the plan as it now is. For the changes that open no node, whose screen would be built anew anyway.
    void RebuildScreenOf(const std::vector<const TPlanNode*>& nodes) const;
    // Follows the frame, which has shown that node.
    void SelectNode(int parentID, int id);
    // The frame has shown that node. What the learner selected while it was on its way stays selected, and a node
    // that they opened then is opened now.
    void ScreenShown(int parentID, int id);
    // The learner has selected in the tree, rather than the plan or the frame for them.
    void TakeChoice();
    void CollapseToNode(TPlanNode* node);
    // Selects the node as a click would. It is opened once the current event has been handled.
    void MakeOnlySelected(TPlanNode& node);
    // Opens the node that the learner has selected, if the screen on show may be left, and no one holds the
    // selection in step.
    void CourseBuilderTreeChange(TPlanNode* node);
    // While one lives, the selection follows the screens that someone else opens, such as a print, and selecting
    // a node opens nothing. They nest.
    class [[nodiscard]] TSelectionSync
    {
    public:
        explicit TSelectionSync(TSagiPlan& plan) : plan_(plan) { ++plan_.selectionSyncDepth_; }
        TSelectionSync(const TSelectionSync&) = delete;
        TSelectionSync& operator=(const TSelectionSync&) = delete;
        ~TSelectionSync() { --plan_.selectionSyncDepth_; }

    private:
        TSagiPlan& plan_;
    };
    void ShowCurrentItem();
    // The tree shows only the way to the current node.
    bool CompactView = false;

    // Results
    void StoreContentResult(int parentID, int id, int score);
    void StorePronunciationResult(int parentID, int id, int score, bool done);
    void MarkNodeDone(int parentID, int id);
    void SetNodeElapsed(int parentID, int id, int seconds);
    void AddElapsedTime();
    // Returns whether the node is done.
    bool GetNodeResult(int id, int& percent) const;
    void PropagateResults();
    static void ClearNodeResults(TNodeProxy3& proxy);
    static bool CanReset(TPlanNode* node);
    void ResetResults(TPlanNode& top);
    void ResetSelected();

    // Tests and exams
    bool IsTestComplete(TPlanNode& node);
    static TPlanNode* GetTestChainTop(TPlanNode* node);
    static TPlanNode* FindTestAncestor(TPlanNode* node);
    void FillQuickCheck(TPlanNode& quickCheck);
    void FillReview(TPlanNode& quickCheck);
    void ShowExtroResults(TPlanNode& extro);
    void FillResultsFolder(TPlanNode& test, TPlanNode& resultsFolder);
    void EvaluateTest(TPlanNode& test);
    void UpdateExamDurations(TPlanNode& node);
    TPlanNode& BuildExamCopy(TPlanNode& source, TPlanNode& target, AttachMode mode,
                             const TCategoryThresholds& thresholds, TExamPruning pruning, bool grammarLevel);
    TPlanNode* CreateExamFromList(TPlanNode& anchor, const TNodeList& exercises, int seconds);
    // Null when there is no node with that ID, or no master course.
    TPlanNode* CreateExamFromFeatures(TPlanNode& anchor, int courseID, int minutes,
                                      const TCategoryThresholds& thresholds = NoThresholds);
    TPlanNode* CopyToMasterCourse(TPlanNode& anchor, bool grammarOnly);

    // Words
    void AddToMyWords(int wordID, int lookUpFlags = 0);
    // Leaves sorting to the caller.
    bool AddWordToSection(int wordID, TPlanNode& section);
    // Takes over the words of the selected exercises and dialogues.
    void AddWordsOfSelection();
    // Makes a review folder of the selected words.
    void ReviewSelectedWords();
    bool CanAddWord(const TPlanNode* node) const;
    void AddNewWord();
    void UpdateWordNode(int parentID, int id, int newID, WordChange change);
    void ApplySortDescriptor(TPlanNode& folder);
    void StoreWordResult(int parentID, int id, int score, WordResultKind kind);
    void RecomputeWordNodes(TPlanNode* node = nullptr);
    // Gives every copy of the word the results and the caption of its node in the global dictionary.
    void CopyWordResults(int wordID);

    // Index-card boxes
    TNodeList IndexCardBoxes() const;
    // Copies the words of the selection into the box's pool.
    void InsertInCompartment(TPlanNode& box);
    void RefillIndexCardBox(TPlanNode* box);
    void UpdateCompartmentNumbers();
    void ApplyPendingMove();
    // Returns the first card.
    TPlanNode* OpenCardCompartment(TPlanNode* compartment, bool ownWordsFirst);
    // Returns the box of the compartment that it closed.
    TPlanNode* CloseCardCompartment(const TPlanNode* keepFor);

    // The learner's copying and moving. A refusal changes nothing, and gives null or false. After the last node of
    // a command, call PropagateResults.
    static bool IsLockedNode(const TPlanNode& node);
    // Without a node: whether a new one may be made below the target.
    bool CanDropOn(const TPlanNode* node, const TPlanNode* target, bool isCopy = false) const;
    bool CanCopyOrMove(const TPlanNode& node, bool isCopy, const TPlanNode* target) const;
    // The source may be a detached node, as from the clipboard.
    TPlanNode* CopyNode(const TPlanNode& source, TPlanNode& target, AttachMode mode);
    bool MoveNode(TPlanNode& node, TPlanNode& target, AttachMode mode);

    // The program's own copying, which is never refused.
    enum class CopyMode
    {
        Verbatim,
        NewFolderIDs,
        Fresh // also without results, notes and the marks of a course section
    };
    TPlanNode& CopyTo(const TPlanNode& source, TPlanNode& target, AttachMode mode, CopyMode copyMode,
                      const TNodeTest& skip = {});

protected:
    // What the window adds. Within a batch, it should scroll only after TreeChanged.
    enum class Scroll
    {
        IntoView,
        ToTop
    };
    virtual void ScrollToNode(TPlanNode&, Scroll) {}
    // The frame has shown this node, or one that the plan lacks.
    virtual void NodeShown(TPlanNode*) {}
    // After a build or a load.
    virtual void PlanReplaced() {}
    // Brackets long work. Calls nest.
    virtual void SetBusy(bool) {}

private:
    bool IsInTransit();
    void FollowShownNode(int parentID, int id, bool select);
    [[nodiscard]] auto ShowBusy()
    {
        SetBusy(true);
        return TScopeExit([this] { SetBusy(false); });
    }

    void BatchEnded(TPlanChanges changes) final;
    void ExpansionChanged(TPlanNode& node) final;
    void RecordExpansions();
    void FlushChanges();
    bool IsRecording() const;
    void KeepingRecords(const std::function<void()>& change);
    void AppendRecord(TPlanNode& node, TChangeOperation operation, bool withChildren, bool compact);
    std::string RecordText(TPlanNode& node, TChangeOperation operation, bool withChildren, bool compact);

    void ReplaceTree(std::unique_ptr<TPlanNode> course, void (TSagiPlan::*prepare)());
    void PrepareBuiltPlan();
    void PrepareLoadedPlan();
    void ComputeDerivedValues();
    void FindVocabularySections();
    void AssignSortDescriptors();
    void DisableTemplates();
    void WriteCourseExtras(TUnitList& element, const TPlanNode& course) const;
    static TCategoryFolderResultWrapper SumCategories(const TPlanNode& node);
    void ChooseBranch();
    void MarkSections();
    TPlanNode& AddGenerated(TPlanNode& parent, TNodeProxy3 proxy, TNodeFlag flag = nullptr);
    TPlanNode* FindFirstExtroExercise() const;

    void SelectOnly(TPlanNode& node);
    void PropagateFrom(TPlanNode& node);
    void SumSubtreeResults(TPlanNode& node, bool resultsStopped, bool timeStopped);
    void NumberChildren(TPlanNode& folder) const;
    void AddWordTime(TPlanNode& word, int seconds);
    void FillFollowingQuickChecks(TPlanNode& node);
    void RunAfterTestStep(TPlanNode& test);
    void RefillResultsFolders();
    static TPlanNode* FindExtroBeside(const TPlanNode& test);
    static TPlanNode* NextFolder(const TPlanNode& test);
    void ResetNode(TPlanNode& node, TNodeList& toEmpty);
    void ResetSubtree(TPlanNode& top);
    void ReloadExerciseBelow(TPlanNode& top);

    void PruneExamCopy(TPlanNode& copy, const TCategoryThresholds& thresholds, TExamPruning pruning, bool grammarLevel);
    void ShowCopyOfTemplate(TPlanNode& top);
    void FinishGeneratedPart(TPlanNode& top);
    void CutIntoSteps(TPlanNode& course, TPlanNode& curriculum, int seconds);
    void ResetNodeCopy(TPlanNode& node);
    void ResetMovedNode(TPlanNode& node);
    void AdaptToParent(TPlanNode& node);

    void AddToMyWords(const std::vector<int>& wordIDs, bool scrollToTop);
    TPlanNode& RegisterGlobalWord(int wordID, const QString& caption, const TNodeList& renamed = {});
    const TPlanNode* LatestResultsShown(int wordID, const TNodeList& renamed) const;
    void UpdateWordNodeIn(int parentID, int id, int newID, WordChange change);
    TNodeList ShareWordResults(const TPlanNode& master);
    void ScheduleCardMove(TPlanNode& card, WordGrade grade);
    void DrawNewCards(TPlanNode& box);

    IPlanHost& host_;
    QObject eventContext_;
    TLanguage captionLanguage_;
    TNodeHandle dictionaryFolder_;
    TNodeHandle globalDictionary_;
    TNodeHandle pendingCard_;
    TNodeHandle pendingCompartment_;
    // Chosen by the learner while a screen was on its way.
    TNodeHandle chosenInTransit_;
    bool openChosen_ = false;
    // The plan has asked for a screen that has not been shown yet.
    bool opening_ = false;
    TPlanNodeKey storedCurrentNode_;
    // The revision for which the folders' sums are right; 0 when they are known not to be.
    std::uint64_t summedRevision_ = 0;
    mutable TCategoryResult dictionaryProgress_;
    // Likewise for it.
    mutable std::uint64_t dictionaryProgressRevision_ = 0;

    std::vector<std::string> records_;
    // Expanded or collapsed in this batch, for the records at its end.
    std::vector<TNodeHandle> expansions_;
    // The revision that the saved plan and the records add up to.
    std::uint64_t recordedRevision_ = Revision();
    bool saveRequested_ = false;
    bool lastWriteFailed_ = false;
    bool replacing_ = false;
    int selectionSyncDepth_ = 0;
};

WordGrade GradeResult(int score, int availableCount);
// Compares two captions without their "!", "." and "?".
int CompareWordCaptions(const QString& a, const QString& b, Qt::CaseSensitivity sensitivity = Qt::CaseInsensitive);
// A trainer's filter with its lessons and categories, but without time and count.
QString BuildTrainerFilter(const QString& source);
