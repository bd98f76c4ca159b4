// What the cells of the plan tree show: for a node and a column, the text, the picture and the style.
#pragma once

#include "plan/model/PlanNode.h"
#include "platform/gui/Font.h"

// Profiles store these numbers with the column layout.
enum class PlanColumn
{
    Caption,
    ReadOnly,
    Type,
    Options,
    Dictation,
    Content,
    Pronunciation,
    Time,
    Date,
    Level,
    Filler,
    Bookmark,
    Category
};
inline constexpr int PlanColumnCount = 13;
inline constexpr int NoImage = -1;

QString ColumnCaption(PlanColumn column);
QString CellText(TPlanNode& node, PlanColumn column);
// In the exercise image list, and in the state image list.
int CellImage(TPlanNode& node, PlanColumn column);
int CellStateImage(const TPlanNode& node, PlanColumn column);
// For a row that is not selected.
TFont CellFont(const TPlanNode& node, PlanColumn column);

// Whether the cell's value stays out of the sums above it: because of the node itself, or of a folder above.
enum class StopMark
{
    None,
    Own,
    Inherited
};
StopMark CellStopMark(const TPlanNode& node, PlanColumn column);

// Of the three values, the one for a poor, a fair or a good score.
template <class T>
T ByScore(int score, T poor, T fair, T good)
{
    return score < 50 ? poor : score < 80 ? fair : good;
}

// The classic layout without any of the special styles.
bool IsDefaultPlanStyle();
