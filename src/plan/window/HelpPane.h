// The list of how-to topics below the plan tree.
#pragma once

#include "plan/window/HelpTopics.h"

#include <QListWidget>

class THelpPane : public QListWidget
{
public:
    static constexpr int RowHeight = 20;
    static constexpr int RowCount = 5;

    explicit THelpPane(QWidget* parent);

    void ShowTopicsFor(TPlanNode& node, const QString& helpKeyword, bool nodeMenuShown);

    // With the topic's file, relative to the course's help.
    std::function<void(const QString& file)> OnOpen;

private:
    void AddTopic(const QString& topic);

    THelpTopics topics_;
    THelpTipList tips_;
};
