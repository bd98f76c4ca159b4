// Stands in for a node that has no screen: it says so, and offers the ways to the neighbouring nodes.
#pragma once

#include "screens/base/VekForms.h"

class TNoticeScreen : public TVekForm
{
public:
    using TVekForm::TVekForm;

    void Setup(int parentID, int id);
    void BuildNavBar() override { BuildEscapeNavBar(); }

protected:
    void Paint() override;
    void PaintScreen() override;
};
