// What the folder screen shows of a plan node, apart from any widget: its entries, their grid, and its help topic.
#pragma once

#include "plan/model/PlanNode.h"
#include "platform/core/Geometry.h"

struct TFolderEntry
{
    // A copy of a child's properties, or a blank node whose ID is an activity's command.
    TNodeProxy3 Proxy;
    bool Disabled = false;
    int Level = 0;
};

std::vector<TFolderEntry> ListFolderEntries(const TPlanNode& folder, bool wordFolderMode);

struct TFolderGrid
{
    static constexpr int MaxEntries = 30;

    int Columns, Rows;
    int ItemWidth, ItemHeight;
    int Left, Top;
    int ColumnStep, RowStep;

    TRect Slot(int index) const
    {
        return TRect::Bounds(Left + index % Columns * ColumnStep, Top + index / Columns * RowStep, ItemWidth,
                             ItemHeight);
    }
};

// In the current layout, for 1 to MaxEntries entries.
TFolderGrid GetFolderGrid(int entryCount);

// The node may be null.
QString GetFolderHelpContext(TPlanNode* folder, bool wordFolderMode);
