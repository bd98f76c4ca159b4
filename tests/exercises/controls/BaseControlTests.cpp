#include "exercises/controls/ExerciseStage.h"

namespace {

using testing::ElementsAre;

// Notes down what the base asks of a control, and the state it finds meanwhile.
class TProbeControl : public TBaseExerciseControl
{
public:
    using TBaseExerciseControl::DoFirstChange;
    using TBaseExerciseControl::TBaseExerciseControl;

    struct TCall
    {
        std::uint32_t NewFlags;
        std::uint32_t State;
        bool operator==(const TCall&) const = default;
    };
    std::vector<TCall> Calls;
    int Languages = 0;
    bool Solvable = true;

    TExerciseResult Evaluate() override { return {}; }
    TResultState GetResultState() override { return TResultState::None; }

protected:
    void StateChanged(TExerciseControlState newFlags) override { Calls.push_back({newFlags.Bits(), State().Bits()}); }
    bool ShowSolution(bool) override
    {
        Calls.push_back({0xFFFFFFFF, State().Bits()});
        return Solvable;
    }
    void LanguageChanged() override { ++Languages; }
    void Paint() override {}
};

using BaseControl = TExerciseStage;

TEST_F(BaseControl, ReportsOnlyTheBitsThatWereSet)
{
    auto& control = Add<TProbeControl>();
    control.SetState({ControlState::Finished, ControlState::Checked});
    control.SetState({ControlState::Finished, ControlState::Checked});
    control.SetState(ControlState::Checked);
    control.SetState({ControlState::Checked, ControlState::AllRight});
    EXPECT_THAT(control.Calls, ElementsAre(TProbeControl::TCall{0x14, 0x14}, TProbeControl::TCall{0, 0x10},
                                           TProbeControl::TCall{0x1000, 0x1010}));

    const int before = control.Languages;
    control.SetLanguage(LANG_ENGLISH);
    control.SetLanguage(LANG_ENGLISH);
    EXPECT_EQ(control.Languages, before + 2);
}

// The solution shown arrives in one change with the end of solving, whether or not everything could be solved.
TEST_F(BaseControl, SolvesInsideTheSolvingBit)
{
    for (const bool solvable : {true, false}) {
        auto& control = Add<TProbeControl>();
        control.Solvable = solvable;
        EXPECT_EQ(control.Solve(false), solvable);
        EXPECT_THAT(control.Calls, ElementsAre(TProbeControl::TCall{0x400, 0x400}, TProbeControl::TCall{~0U, 0x400},
                                               TProbeControl::TCall{0x800, 0x800}));
    }
}

TEST_F(BaseControl, FiresTheChangeEventOnceUntilRearmed)
{
    auto& control = Add<TProbeControl>();
    control.DoFirstChange();
    EXPECT_FALSE(control.State().Has(ControlState::Changed)) << "nobody listens yet";
    int changes = 0;
    control.OnChange = [&] { ++changes; };
    control.DoFirstChange();
    control.DoFirstChange();
    EXPECT_EQ(changes, 1);
    EXPECT_TRUE(control.Calls.empty()) << "the bit is set without a state change";
    control.ExcludeState(ControlState::Changed);
    control.DoFirstChange();
    EXPECT_EQ(changes, 2);
}

} // namespace
