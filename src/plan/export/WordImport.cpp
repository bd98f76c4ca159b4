#include "plan/export/WordImport.h"

#include "base/program/AppTexts.h"
#include "plan/model/NodeFactory.h"
#include "plan/model/SagiPlan.h"

TPlanNode* AddImportedWordFolder(TSagiPlan& plan, const std::vector<int>& wordIDs,
                                 const std::function<void()>& onProgress)
{
    TPlanNode* myWords = plan.FindSection(&TNodeProxy3::DictionaryMyWords);
    if (!myWords)
        return nullptr;
    const TSagiPlan::TUpdate update(plan, PlanChange::Structure);
    TNodeProxy3 proxy = MakeNamedNode(inWordFolder, AppImportCaption);
    proxy.SortDescriptor = SortByCaption;
    TPlanNode& folder = plan.InsertRecorded(*myWords, std::move(proxy));
    plan.MoveTo(folder, *myWords, AttachMode::AddChildFirst);
    TPlanNode* global = plan.GlobalDictionary();
    for (const int id : wordIDs) {
        if (onProgress)
            onProgress();
        plan.AddWordToSection(id, folder);
        if (global)
            plan.AddWordToSection(id, *global);
    }
    plan.ApplySortDescriptor(folder);
    if (global)
        plan.ApplySortDescriptor(*global);
    plan.RecordWholePlan();
    return &folder;
}
