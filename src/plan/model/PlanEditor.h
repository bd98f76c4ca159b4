// The learner's commands on the selected nodes of a plan, and when each of them is possible.
#pragma once

#include "plan/model/SagiPlan.h"

enum class DropPlace
{
    Above,
    On,
    Below
};

// Which commands of the node menu apply to the selection.
struct TNodeMenuState
{
    bool NewFolder = false, NewTest = false, NewExam = false, NewWord = false, DefineExam = false;
    bool Copy = false, Paste = false, Delete = false, Reset = false;
    bool AddWords = false, Review = false, SortWords = false, LoadNode = false;
    bool HasWords = false, HasPrintableScreens = false;
    bool AudioExport = false, AudioTrainer = false, PlayerExport = false;
    // How many nodes would get a bookmark, and how many would lose theirs.
    int Unmarked = 0, Bookmarked = 0;
};

// The plain test accepts what has sound of its own; the trainer's accepts words that are recorded for it.
bool HasExportableAudio(const TPlanNode& node, bool forTrainer);

class TPlanEditor
{
public:
    explicit TPlanEditor(TSagiPlan& plan) : plan_(plan) {}

    TNodeMenuState MenuState() const;

    // What is made depends on the selected node: a folder, a word folder, a box, an exam, a curriculum or a training.
    void NewFolder();
    TPlanNode* AddFolder(TPlanNode& parent, bool isTest, const QString& name = {});
    static bool CanRename(const TPlanNode& node);
    void Rename(TPlanNode& node, const QString& name);
    // Asks first.
    void DeleteSelected();
    void SetBookmarks(bool insert);
    void RevealBookmarks();

    // The selected subtrees, for the clipboard.
    std::string SaveSelection() const;
    // Into the first selected node. Throws, and changes nothing, for bytes that are no nodes.
    void PasteIntoNode(std::string_view nodes);
    static bool CanDrag(const TPlanNode& node);
    static bool AcceptsDrop(const TPlanNode& target);
    // Such nodes are copied and never moved.
    bool HasSelectedReadOnlyOrGlobal() const;
    void DropSelection(TPlanNode& target, DropPlace place, bool isCopy);

    void SelectSameKind();
    // Selects the first word from that text on, in the focused word's folder.
    void SelectWordFrom(const QString& text);
    // For testers and demonstrations.
    void FillDemoResults(bool fullMarks);
    void ClearSelectedTimes();

private:
    TPlanNode* FirstSelected() const;
    void AddSingleNodeCommands(TNodeMenuState& state, TPlanNode& node) const;
    void AddWordFolder(TPlanNode& parent);
    void ShowInSection(const TPlanNode* added) const;
    bool ConfirmDeletion(const TNodeList& nodes) const;
    void DeleteWord(TPlanNode& word);
    void FinishArrival(TPlanNode& target);
    void FixExamContent(TPlanNode& node);

    TSagiPlan& plan_;
};
