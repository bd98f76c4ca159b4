// The text boxes of a word card. A box that may be written in shows a frame, and turns white while it has the focus.
#pragma once

#include "base/style/ColorSchemes.h"
#include "base/style/FontDefs.h"
#include "exercises/editor/VekWideEditor.h"

class TCardBox : public TVekWideEditorControl
{
public:
    TCardBox(QWidget* parent, const TRect& bounds, FontId font, SchemeColor color = SchemeColor::ViewerFill);

    // Text in which braces enclose the links.
    void SetMarkedText(const QString& text);
    QString MarkLinks() const;
    // From now on the frame stays, as long as the box may be written in.
    void KeepEditFrame();

protected:
    bool event(QEvent* event) override;

private:
    void SetEditing(bool editing);
    void UpdateFrame();

    TCustomControl* frame_;
    TColor color_;
    bool editing_ = false;
    bool keepsFrame_ = false;
};

// Sets a leading article off by its colour.
class TWordBox : public TCardBox
{
public:
    TWordBox(QWidget* parent, const TRect& bounds);

    void StrikeOut();

protected:
    void DoChange() override;

private:
    bool coloring_ = false;
};

// Has a bullet beside each of its sentences.
class TSentenceBox : public TCardBox
{
public:
    TSentenceBox(QWidget* parent, const TRect& bounds, const TRect& bulletBounds);

    // The baselines of the sentences' first lines, from the top of the box.
    std::vector<int> SentenceLines();

protected:
    bool event(QEvent* event) override;

private:
    TCustomControl* bullets_;
};
