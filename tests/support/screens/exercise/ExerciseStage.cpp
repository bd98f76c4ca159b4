#include "support/screens/exercise/ExerciseStage.h"

#include "coursedata/course/ExIF.h"
#include "coursedata/course/TextIF.h"

TTableWriter ExerciseTable()
{
    return MakeTable("_EX",
                     "ID EXTYPE MEX$ MDATA$ OPTIONFLAGS GRAMMAR EXERCISELANGUAGE INSTRUCTION EXX EXY EXW EXH GRX GRY "
                     "GRW GRH IMGX IMGY IMGW IMGH IMAGE$ TABS$ TRACKS$ INTROID$ FEATUREINTROID$ CATEGORYINTROID$ "
                     "EXCATEGORY GRAMMARFEATURES$ CONTENTFEATURES$ HEADLINE$ EXDOMAIN EXLEVEL EXTESTOPTIONS "
                     "GRAMMARDESCRIPTION$ CONTENTDESCRIPTION$ INTENTIONFEATURES$");
}

void LoadExercises(TScreenStage& stage, const TContainerWriter& tables)
{
    stage.Course.Patch(tables);
    TextpoolInterface().Close();
    TextpoolInterface().Open(false);
    ExerciseInterface().Open(false);
}

TExerciseForm& OpenExercise(TScreenStage& stage, int unit, int id)
{
    TPlanNode& node = *stage.Plan().FindNode(unit, id);
    stage.Plan().MakeFullyVisible(node);
    auto& form = stage.Open<TExerciseForm>();
    form.Setup(unit, id, TExerciseRole::Of(&node));
    return form;
}
