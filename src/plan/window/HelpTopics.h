// Chooses up to five how-to topics for a node. The more general ones take turns.
#pragma once

#include "base/VekClasses.h"
#include "plan/model/PlanNode.h"

class THelpTopics
{
public:
    // From the course's settings.
    THelpTopics();

    // The keyword is the screen's, for an exercise.
    QStringList TopicsFor(TPlanNode& node, const QString& helpKeyword, bool nodeMenuShown);

private:
    QString SubjectTopic(TPlanNode& node, const QString& helpKeyword);

    TStringCycle windowTopics_;
    TStringCycle tipTopics_;
    TStringCycle featureTopics_;
};
