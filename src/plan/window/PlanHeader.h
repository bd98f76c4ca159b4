// The plan tree's column headers, and their layout: the course's defaults, the learner's own, and the compact one.
#pragma once

#include "plan/window/PlanCells.h"

#include <QHeaderView>

class TPlanHeader : public QHeaderView
{
public:
    explicit TPlanHeader(QWidget* parent);

    void ApplyDefaultColumns();
    // As "SagiHeader.xml". In compact mode, the layout that leaving it brings back.
    std::string SaveLayout() const;
    // Throws for a document that cannot be read.
    void LoadLayout(std::string_view document);
    void SetCompact(bool compact);

    QSize sizeHint() const override;

protected:
    void paintSection(QPainter* painter, const QRect& rect, int section) const override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void Show(PlanColumn column, bool shown) { setSectionHidden(int(column), !shown); }
    void HideColumnsOfCourse();
    void KeepToPictureColumns(bool narrow);
    void FitCaptionToView();

    // The full layout while the compact one is on show.
    std::string fullLayout_;
};
