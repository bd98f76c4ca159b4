// The plan tree's column headers, and their layout: the course's defaults, the learner's own, and the compact one.
#pragma once

#include "plan/window/PlanCells.h"

#include <QHeaderView>
#include <array>
#include <bitset>

class TPlanHeader : public QHeaderView
{
public:
    explicit TPlanHeader(QAbstractScrollArea* view);

    void ApplyDefaultColumns();
    // After a change of language, a column that still has its default width takes the one of its new caption.
    void FollowCaptions();
    // As "SagiHeader.xml". In compact mode, the layout that leaving it brings back. Without a header, the one loaded,
    // or none.
    std::string SaveLayout() const;
    // Throws for a document that cannot be read.
    void LoadLayout(std::string_view document);
    void SetCompact(bool compact);

    QSize sizeHint() const override;

protected:
    void paintSection(QPainter* painter, const QRect& rect, int section) const override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    using TColumnSet = std::bitset<PlanColumnCount>;

    // The columns that the course and its style leave out. No layout of the learner's brings them back, and the
    // header's menu does not offer them.
    static TColumnSet WithheldColumns();
    // The classic styles without a header show only the columns whose pictures say what they are.
    static bool KeepsToPictureColumns();
    static bool ShowsHeader();
    bool IsWithheld(PlanColumn column) const { return withheld_[std::size_t(column)]; }
    void Show(PlanColumn column, bool shown) { setSectionHidden(int(column), !shown); }
    void FitToView();
    void FitCaptionToView();
    bool FillerFollows(int position) const;
    void FillViewWithFiller();
    int DefaultWidth(PlanColumn column, int width) const;
    std::string LayoutOnShow() const;
    void ApplyLayout(std::string_view document);

    // The view's viewport, kept apart from the view: while the view is destroyed its viewport still sends events,
    // when the view is a scroll area no more.
    QWidget* const viewport_;
    // What the caption column has before it fits the view.
    int captionWidth_ = 0;
    TColumnSet withheld_;
    // What each column got from the defaults, in the language of its caption then.
    std::array<int, PlanColumnCount> defaultWidths_{};
    // Each column's width when last on show. Qt tells none for a hidden column, which keeps it when shown again.
    std::array<int, PlanColumnCount> widths_{};
    // The full layout while the compact one is on show.
    std::string fullLayout_;
    // A plan without a header gives the learner nothing to change the columns with, and hides the columns that it
    // cannot name: what it shows is no layout of the learner's. It keeps the learner's from a plan with a header for
    // the next one on the same profile.
    std::string keptLayout_;
};
