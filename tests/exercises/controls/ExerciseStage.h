// A window for one exercise control, which notes down what the control asks of its screen, and a learner's hands.
// All input goes through the window, so that focus and mouse grabs are the real ones.
#pragma once

#include "base/images/ImageMod.h"
#include "exercises/text/VekCtrl.h"
#include "platform/gui/Form.h"
#include "support/common/WaitFor.h"
#include "support/plan/PlanCourse.h"

void PrintTo(const TExerciseResult& result, std::ostream* out);

class TExerciseStage : public testing::Test
{
protected:
    // The course has the pictures RED.PNG, GREEN.PNG and BLUE.PNG, an explanation of accent errors, and the words
    // "two" and "too", which sound alike.
    TExerciseStage();
    ~TExerciseStage() override;

    template <class Control>
    Control& Add()
    {
        delete control_;
        auto* control = new Control(&form_);
        Place(*control);
        return *control;
    }
    // The text is laid out when first needed, so switches may still be set. A gap's answers are quoted wordings.
    TVekControl& AddText(TVekControlMode mode, const QString& text, const QStringList& answersOfGaps = {});

    void Press(TPoint point);
    void Move(TPoint point);
    void Release(TPoint point);
    void Click(TPoint point, Qt::MouseButton button = Qt::LeftButton);
    void Drag(TPoint from, TPoint to);
    void Key(Qt::Key key, Qt::KeyboardModifiers modifiers = {});
    void Type(const QString& text);

    // What the window shows in that part of the control.
    QImage Shot(const TRect& rect);
    QImage Shot() { return Shot(control_->ClientRect()); }
    // Waits for the picture to change, and returns where it did.
    TRect NextChange();
    int FloatingTiles() const;
    // Since the last call, as "track a", "look up word" and so on.
    QStringList Requests() { return std::exchange(form_.Requests, {}); }
    // Where the last track asked for would show its player, in the form.
    TPoint TrackPlace() const { return form_.TrackPlace; }
    // What the main form heard, since the last call, of content that does not fit: the parameters of the messages.
    QList<int> OverflowReports();

    TPlanCourse Course{1, 1};

private:
    class TRecordingForm : public TForm
    {
    public:
        QStringList Requests;
        TPoint TrackPlace;
        QList<int> OverflowReports;

    protected:
        void HandleMessage(TMessage& message) override;
    };

    void Place(TBaseExerciseControl& control);
    QPoint InWindow(TPoint point) const;

    TImageModule images_;
    TRecordingForm form_;
    TBaseExerciseControl* control_ = nullptr;
};

// The frame that tells a course's author that the content does not fit.
bool IsFramedInRed(const QImage& shot);
QStringList Entries(TVekControl& control);
TPoint GapAt(TVekControl& control, int gap);
// The first of that word.
TRect WordRect(TVekControl& control, const QString& word);
