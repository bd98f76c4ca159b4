#include "plan/window/HelpPane.h"

#include "base/images/ImageIndex.h"
#include "base/images/ImageMod.h"
#include "base/program/CourseSettings.h"
#include "base/program/RunOptions.h"
#include "base/style/ColorSchemes.h"
#include "base/style/FontDefs.h"
#include "coursedata/course/PrjIF.h"
#include "coursedata/course/TextIF.h"
#include "plan/window/PlanPainting.h"
#include "platform/core/Format.h"
#include "platform/core/Paths.h"
#include "platform/gui/QtConvert.h"

THelpPane::THelpPane(QWidget* parent) : QListWidget(parent), tips_(RunOptions().StrictHelpTips)
{
    setObjectName("HelpTree");
    const TFont font = GetFont(FontId::HelpTree);
    QPalette colors = PaneColors(
        GetSchemeColor(Settings().FaceLiftStyle ? SchemeColor::HelpTreeBackground : SchemeColor::Background));
    colors.setColor(QPalette::Text, ToQColor(font.Color));
    setPalette(colors);
    setFont(ToQFont(font));
    setFrameShape(QFrame::NoFrame);
    setFocusPolicy(Qt::NoFocus);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    StyleScrollBars(*this);
    viewport()->setCursor(Qt::PointingHandCursor);
    connect(this, &QListWidget::itemClicked, this, [this](const QListWidgetItem* item) {
        if (OnOpen)
            OnOpen(item->data(Qt::UserRole).toString());
    });
}

void THelpPane::ShowTopicsFor(TPlanNode& node, const QString& helpKeyword, bool nodeMenuShown)
{
    clear();
    for (const QString& topic : topics_.TopicsFor(node, helpKeyword, nodeMenuShown))
        AddTopic(topic);
}

void THelpPane::AddTopic(const QString& topic)
{
    const THelpTipData tip = tips_.GetTip(topic);
    if (tip.HelpContext == 0)
        return;
    const QString file = Settings().HelpPaneNoVideos || tip.File.isEmpty() ? topic : tip.File;
    const bool isTour = SameText(ExtractFileExt(file), ".SWF") || SameText(ExtractFileExt(file), ".EXE");
    const QString caption =
        TextpoolInterface().GetText(tip.HelpContext, ProjectInterface().GetTranslationLanguage(), true);

    auto* item = new QListWidgetItem(
        ImageModule().ToolImageList14.Icon(isTour ? ToolImage::HelpVideo : ToolImage::HelpText), caption, this);
    item->setData(Qt::UserRole, isTour ? file : Format("Booklet\\%s", file));
    item->setToolTip("<nobr>" + caption.toHtmlEscaped());
    item->setSizeHint({0, RowHeight});
}
