#include "widgets/EntryText.h"

#include "base/BFMisc.h"
#include "base/graphics/TextOutput.h"
#include "base/program/CourseSettings.h"
#include "base/style/ColorSchemes.h"
#include "base/style/FontDefs.h"
#include "coursedata/course/PrjIF.h"
#include "coursedata/dictionary/DictIF2.h"
#include "platform/gui/QtConvert.h"

#include <QRegularExpression>

namespace {

constexpr char LinkScheme[] = "word:";

QTextCharFormat FormatOf(const TFont& font, const QString& text)
{
    QTextCharFormat format;
    format.setFont(ToQFont(font));
    format.setFontFamilies({ToQFont(font).family(), ToQFont(UniChooseFont(font, text)).family()});
    format.setForeground(ToQColor(font.Color));
    return format;
}

} // namespace

TEntryText::TEntryText(QWidget* parent) : QTextBrowser(parent)
{
    setFrameShape(QFrame::NoFrame);
    setFocusPolicy(Qt::NoFocus);
    setOpenLinks(false);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    viewport()->setAutoFillBackground(false);
    document()->setDocumentMargin(0);
    // Queued, since the handler replaces the text that is being clicked.
    connect(
        this, &QTextBrowser::anchorClicked, this,
        [this](const QUrl& link) {
            if (OnLink)
                OnLink(link.path());
        },
        Qt::QueuedConnection);
}

void TEntryText::Append(const QString& text, const QTextCharFormat& format)
{
    QTextCursor cursor(document());
    cursor.movePosition(QTextCursor::End);
    cursor.insertText(text, format);
}

QStringList TEntryText::SetMarkedText(const QString& text, bool append)
{
    static const QRegularExpression Link(R"(\{([^{}]*)\})");
    if (!append)
        clear();
    const QTextCharFormat plain = FormatOf(GetFont(FontId::ViewerText), text);
    QTextCharFormat linked = plain;
    linked.setAnchor(true);
    linked.setForeground(ToQColor(GetSchemeColor(SchemeColor::Hyperlink)));

    QStringList targets;
    qsizetype position = 0;
    for (const QRegularExpressionMatch& match : Link.globalMatch(text)) {
        const QString target = match.captured(1);
        Append(text.mid(position, match.capturedStart() - position), plain);
        linked.setAnchorHref(LinkScheme + QUrl::toPercentEncoding(target));
        Append(RemoveSuperscripts(target), linked);
        targets << target;
        position = match.capturedEnd();
    }
    Append(text.mid(position), plain);
    moveCursor(QTextCursor::Start);
    targets.removeDuplicates();
    return targets;
}

void TEntryText::AppendLinkedEntries(const QStringList& targets, TFontStyles style, TColor color)
{
    TFont headword = GetFont(FontId::ViewerText);
    headword.Style.Include(style);
    if (color != clNone)
        headword.Color = color;
    for (QString word : targets) {
        Append('\n' + word + "  ", FormatOf(headword, word));
        const auto entry = DictionaryInterface().ReadEntry(word);
        if (!entry)
            continue;
        const QString grammar = GrammarFlagsToText(entry->Gender);
        if (!Settings().HideDictionaryGender)
            Append(grammar + "  ", FormatOf(GetFont(FontId::GrammarWords), grammar));
        SetMarkedText(EntryTextOf(*entry), true);
    }
}

int TEntryText::TextHeight(int width) const
{
    const std::unique_ptr<QTextDocument> copy(document()->clone());
    copy->setDocumentMargin(0);
    copy->setTextWidth(width);
    return qCeil(copy->size().height());
}

QString EntryTextOf(const TDictionaryEntry& entry)
{
    return FormatEntryText(entry.Translations.Primary, entry.Translations.Secondary, entry.Reference, true,
                           ProjectInterface().GetTranslationLanguage(), entry.Inflection);
}
