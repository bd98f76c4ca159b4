#include "plan/model/NodeFactory.h"

#include "base/images/ImageIndex.h"
#include "base/program/CourseSettings.h"
#include "base/program/UserIDs.h"
#include "coursedata/course/ExIF.h"
#include "coursedata/course/TextIF.h"
#include "platform/core/Format.h"

TNodeProxy3 MakeFolder(TSagiNodeType kind, const TFolderLook& look, bool readOnly)
{
    TNodeProxy3 folder(kind, NewUserID());
    folder.SetReadOnly(readOnly);
    folder.CaptionID = look.CaptionID;
    folder.Pict = look.Pict;
    folder.Audio = look.Audio;
    folder.Instruction = look.Instruction;
    folder.Intro = look.Intro;
    return folder;
}

TNodeProxy3 MakeNamedNode(TSagiNodeType kind, int appTextID)
{
    TNodeProxy3 node = MakeFolder(kind, {}, false);
    node.Name = Format("«%s»", GetAppText(appTextID));
    node.SetNameStored(true);
    return node;
}

TNodeProxy3 MakeWord(int id, const QString& text, bool readOnly)
{
    TNodeProxy3 word(inWord, id);
    word.CaptionText = text;
    word.SetReadOnly(readOnly);
    return word;
}

void DescribeExercise(TNodeProxy3& exercise)
{
    TExerciseInterface& catalogue = ExerciseInterface();
    exercise.ImageIndex = KindImageIndex(int(catalogue.GetExerciseType(exercise.ID)));
    if (Settings().UseExerciseLevel)
        exercise.Level = catalogue.GetLevelIndex(exercise.ID);
    if (catalogue.HasFlags4And32(exercise.ID))
        exercise.SetSentenceExercise(true);
    exercise.SetTestable(!catalogue.IsTest(exercise.ID));
}

bool IsExerciseOfType(const TNodeProxy3& node, TExerciseType type)
{
    return node.SagiNodeType == inExercise && ExerciseInterface().GetExerciseType(node.ID) == type;
}
