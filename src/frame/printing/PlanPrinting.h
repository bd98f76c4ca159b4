// The plan's print commands: the plan's rows, its table of contents, the dialogues and exercises below the selected
// nodes, each printed from its live screen, a whole book, word cards and word lists; and the results page.
#pragma once

#include "plan/model/PlanNode.h"

#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

class TPlanMenus;
class TResultsForm;
class TSagiPlanForm;
class TVekForm;

class TPlanPrinting
{
public:
    // How long a batch print waits for an opened screen's first paint before it prints what is there.
    static constexpr int FirstPaintTimeoutMs = 5000;

    TPlanPrinting(TSagiPlanForm& plan, std::function<TVekForm*()> currentScreen);

    void HandleCommands(TPlanMenus& menus);
    void PrintSagiPlanClick();
    void PrintContentItemClick();
    void PrintItemClick();
    void BookPrintItemClick();
    void PrintCardsItemClick();
    void PrintResults(TResultsForm& screen);

    // Which rows the table of contents shows.
    static bool IsPrintableContentNode(const TPlanNode& node);
    static TPlanNode* ContentNodeAfter(TPlanNode* node);

private:
    class TSelectionMarks;

    QString GetPrintTitle() const;
    QString GetPrintPath(const TPlanNode& node) const;
    bool AskForPrinter();
    // The outermost print of the selection marks it, and gives it back at its end.
    [[nodiscard]] std::shared_ptr<TSelectionMarks> MarkSelection();
    void PrintNodes(bool bookMode);
    // Opens the node and prints its screen: nothing when printed, else why not, empty where the screen said why.
    std::optional<QString> PrintNode(TPlanNode& node, bool bookMode, bool& first);
    // False when the screen is not the node's kind, and nothing was printed.
    bool PrintScreen(TPlanNode& node, TVekForm& screen, bool bookMode, bool& first);
    void TellUnprinted();
    void PrintWordLists();
    TNodeList CollectWords() const;
    TPlanNode* NodeToReturnTo() const;
    // The screen on show once it has shown the node, or null.
    TVekForm* OpenAndWait(TPlanNode& node);

    TSagiPlanForm& plan_;
    std::function<TVekForm*()> currentScreen_;
    std::weak_ptr<TSelectionMarks> marks_;
    bool running_ = false;
    int pageNo_ = 1;
    int audioTrack_ = 1;
    // The nodes that the last batch left out, each with the reason.
    QStringList unprinted_;
};
