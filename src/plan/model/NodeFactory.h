// The properties of the nodes that the plan makes itself.
#pragma once

#include "plan/model/SagiPlanTypes3.h"

// The texts, picture and sounds with which a generated folder presents itself.
struct TFolderLook
{
    int CaptionID = 0;
    QString Pict;
    QString Audio;
    int Instruction = 0;
    QString Intro;
};

// With a new user ID.
TNodeProxy3 MakeFolder(TSagiNodeType kind, const TFolderLook& look, bool readOnly);
// A node of the learner's with a new user ID, named by an application text in guillemets.
TNodeProxy3 MakeNamedNode(TSagiNodeType kind, int appTextID);
TNodeProxy3 MakeWord(int id, const QString& text, bool readOnly);
// Gives an exercise node what the course's catalogue says of it: picture, level and whether it can be tested.
void DescribeExercise(TNodeProxy3& exercise);

bool IsExerciseOfType(const TNodeProxy3& node, TExerciseType type);
