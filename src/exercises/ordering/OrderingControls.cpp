#include "exercises/ordering/OrderingControls.h"

#include "base/BFMisc.h"
#include "base/graphics/TextOutput.h"
#include "base/style/ColorSchemes.h"
#include "base/style/FontDefs.h"
#include "exercises/control/Tiles.h"
#include "exercises/markup/Markup.h"

#include <QMouseEvent>

namespace {

constexpr int EmptyLineSpacing = 4;
constexpr int TextLineSpacing = 7;
constexpr int ColumnGap = 10;
// Each column beyond the last one that has a position stands this far right of the one before it.
constexpr int SpareColumnOffset = 100;
constexpr int TableTileDrop = 3;
constexpr int TableTextDrop = 4;
constexpr int SpeakerDrop = 2;

// Beyond ASCII: † ‡, the no-break space, ª « ° ² ³ ¹ º », and of the marks ¡ ¿.
constexpr TCharSet TileLetters = LettersAndDigits + "@&'-\x86\x87\xA0\xAA\xAB\xB0\xB2\xB3\xB9\xBA\xBB";
constexpr TCharSet SingleMarks = "!.?\xA1\xBF";
constexpr TCharSet TileStarts = TileLetters + SingleMarks + "~";
constexpr TCharSet TileChars = TileLetters + ",:_";

// Takes the first "~" that is no speaker's out of the line, and returns the letter behind it.
std::optional<char16_t> TakeKey(QString& line)
{
    for (qsizetype tilde = line.indexOf(u'~'); tilde >= 0 && tilde + 1 < line.size();
         tilde = line.indexOf(u'~', tilde + 1)) {
        if (tilde == 0 || line.at(tilde - 1) != u'\\') {
            const char16_t key = line.at(tilde + 1).unicode();
            line.remove(tilde, 2);
            return key;
        }
    }
    return std::nullopt;
}

QString NextWord(QStringView& line)
{
    PWideSkipUntil(line, TileStarts);
    if (!line.isEmpty() && WideCharInSet(line.front(), TileLetters))
        return PWideReadWhile(line, TileChars);
    return std::exchange(line, line.mid(1)).left(1).toString();
}

// The word after a "~" is no tile: its first letter names the sentence's track.
QStringList CutIntoTiles(QStringView line, std::optional<char16_t>& key)
{
    QStringList tiles;
    for (QString word; !(word = NextWord(line)).isEmpty();) {
        if (word != QStringView(u"~"))
            tiles << WideUnderscoresToSpaces(word);
        else if (const QString track = NextWord(line); !track.isEmpty() && !key)
            key = track.front().unicode();
    }
    return tiles;
}

} // namespace

void TOrderingControl::LoadData(const QStringList& lines)
{
    bool inSection = false;
    bool firstColumns = false;
    int top = 0;
    for (QString line : lines) {
        const bool isMarker = line.startsWith(u"\\S");
        const bool isTiles = inSection && !isMarker && !line.isEmpty();
        const int height = isTiles          ? TScrambledWords::RowPitch
                           : line.isEmpty() ? Font().LineHeight() + EmptyLineSpacing
                                            : GetFontTextHeight(FontId::ExerciseHeading) + TextLineSpacing;
        const std::optional<char16_t> key = isTiles ? AddSectionLine(line, top, firstColumns) : TakeKey(line);
        lines_.push_back({top, top + height, key.value_or(NoKey)});
        if (isMarker) {
            inSection = !inSection;
            firstColumns = line.startsWith(u"\\SF");
        } else if (!isTiles) {
            AddTextLine(line, top);
        }
        top += height;
    }
    FinishSections();
    Invalidate();
}

void TOrderingControl::AddTextLine(QString line, int top)
{
    TFont font = Font();
    bool emphasised = false;
    TPoint pen{0, top};
    // A section mark inside a line shows nothing, and the line goes on after it.
    line.remove(QStringLiteral(u"\\S"));
    QStringView rest = line;
    for (TMarkupToken token; (token = NextToken(rest)).Kind != TokenKind::End;) {
        if (token.Kind == TokenKind::Heading) {
            font = GetFont(FontId::ExerciseHeading);
            pen.X = 0;
        } else if (token.Kind == TokenKind::Emphasis) {
            emphasised = !emphasised;
        } else if (token.Kind == TokenKind::Tab) {
            pen.X += DistanceToTabStop(settings_, pen.X);
        } else if (token.Kind == TokenKind::Bullet) {
            bullets_.push_back(TRect::Bounds(pen, {BulletWidth + MarkSpacing(font), font.LineHeight()}));
            pen.X = bullets_.back().Right;
        } else if (token.Kind == TokenKind::Speaker) {
            pen.X += AddSpeaker(token.Text.isEmpty() ? NoKey : token.Text.back().unicode(), pen);
        } else if (token.Kind == TokenKind::Text || token.Kind == TokenKind::Group) {
            TFont wordFont = font;
            if (emphasised)
                wordFont.Color = GetSchemeColor(SchemeColor::AnswerText);
            pen.X += AddText(token.Text, pen, wordFont);
        }
    }
}

int TOrderingControl::AddText(const QString& text, TPoint position, const TFont& font)
{
    words_.push_back({TRect::Bounds(position, UniGetTextExtent(font, ShownText(text))), text, font});
    return words_.back().Rect.Width();
}

int TOrderingControl::AddSpeaker(char16_t key, TPoint position)
{
    speakers_.push_back({TRect::Bounds(position, SharedBitmap(SharedImage::Speaker18).Size()), key});
    return speakers_.back().Rect.Width();
}

TExerciseResult TOrderingControl::Evaluate()
{
    ReleaseMouse();
    TExerciseResult result;
    for (TScrambledWords& words : scrambled_) {
        result.Total += words.Count();
        result.Correct += words.EvaluateWords();
    }
    if (result.Correct == result.Total)
        IncludeState(ControlState::AllRight);
    Invalidate();
    return result;
}

TResultState TOrderingControl::GetResultState()
{
    if (std::ranges::all_of(scrambled_, &TScrambledWords::IsChanged))
        return TResultState::Complete;
    return std::ranges::any_of(scrambled_, &TScrambledWords::IsChanged) ? TResultState::Partly : TResultState::None;
}

bool TOrderingControl::ShowSolution(bool)
{
    ReleaseMouse();
    std::ranges::for_each(scrambled_, &TScrambledWords::ShowWordSolution);
    IncludeState(ControlState::AllRight);
    Invalidate();
    return true;
}

void TOrderingControl::StateChanged(TExerciseControlState newFlags)
{
    if (newFlags.Has(ControlState::Finished))
        ReleaseMouse();
    Invalidate();
}

void TOrderingControl::InputModeChanged()
{
    if (InputMode() == TInputMode::Listen)
        SetOwnCursor(ProgramCursor::Speaker);
}

void TOrderingControl::Paint()
{
    TCanvas& canvas = Canvas();
    TRect content;
    for (const TWord& word : words_) {
        canvas.Font = word.Font;
        canvas.Font.Color = Ink(word.Font.Color);
        UniCanvasTextOut(canvas, word.Rect.Left, word.Rect.Top, ShownText(word.Text));
        content = content.United(word.Rect);
    }
    for (const TRect& bullet : bullets_) {
        DrawBullet(canvas, bullet, Ink(clBlack));
        content = content.United(bullet);
    }
    for (const TSpeaker& speaker : speakers_) {
        DrawIcon(canvas, speaker.Rect.TopLeft(), SharedImage::Speaker18);
        content = content.United(speaker.Rect);
    }
    for (const TScrambledWords& words : scrambled_) {
        TScrambledWords::TLook look{Ink(Font().Color), Language()};
        if (&words == dragged_.Words) {
            look.Dragged = dragged_.Index;
            look.DropPlace = dropPlace_;
        }
        words.Paint(canvas, look);
        content = content.United(words.Bounds());
    }
    MarkOverflow(content, OverflowSource::Ordering);
}

TOrderingControl::TTileRef TOrderingControl::TileAt(TPoint point)
{
    for (TScrambledWords& words : scrambled_) {
        if (const int index = words.TileAt(point); index != TScrambledWords::NoTile)
            return {&words, index};
    }
    return {};
}

TOrderingControl::TTileRef TOrderingControl::MovableTileAt(TPoint point)
{
    const TTileRef tile = TileAt(point);
    const bool locked =
        State().HasAny({ControlState::Finished, ControlState::Disabled}) || InputMode() != TInputMode::Answer;
    return tile.Words && !locked && !tile.Words->IsMarkedRight(tile.Index) ? tile : TTileRef();
}

const TOrderingControl::TSpeaker* TOrderingControl::SpeakerAt(TPoint point) const
{
    const auto found =
        std::ranges::find_if(speakers_, [&](const TSpeaker& speaker) { return speaker.Rect.Contains(point); });
    return found == speakers_.end() ? nullptr : &*found;
}

void TOrderingControl::mousePressEvent(QMouseEvent* event)
{
    const TPoint point = FromQPoint(event->pos());
    if (dragged_.Words)
        return;
    if (const TSpeaker* speaker = SpeakerAt(point))
        return PlayTrack(speaker->Key, true, speaker->Rect.TopLeft());
    if (event->button() == Qt::RightButton)
        return LookUpAt(point);
    if (event->button() != Qt::LeftButton)
        return;
    if (OwnCursor() == ProgramCursor::Speaker || OwnCursor() == ProgramCursor::Microphone)
        return PlayLineAt(point.Y);

    dragged_ = MovableTileAt(point);
    if (!dragged_.Words)
        return;
    const TPoint corner = dragged_.Words->TileRect(dragged_.Index).TopLeft();
    grabOffset_ = point - corner;
    dragPicture_.BeginDrag(*this, dragged_.Words->TileBitmap(dragged_.Index), corner);
    ShowCursor(ProgramCursor::HandClosed);
    Invalidate();
}

void TOrderingControl::PlayLineAt(int y)
{
    const auto line = std::ranges::find_if(lines_, [&](const TLine& l) { return y >= l.Top && y < l.Bottom; });
    // The player shows above the line, as it does above a speaker icon.
    if (line != lines_.end() && line->Key != NoKey)
        PlayTrack(line->Key, OwnCursor() == ProgramCursor::Speaker, TPoint{0, line->Top});
}

void TOrderingControl::LookUpAt(TPoint point)
{
    const auto lookUpIn = [&](const QString& text, const TRect& rect) {
        const int textLeft = rect.Center().X - UniGetTextExtent(Font(), ShownText(text)).Width / 2;
        LookUp(WordAt(text, point.X - textLeft), rect);
    };
    if (const TTileRef tile = TileAt(point); tile.Words)
        return lookUpIn(tile.Words->Word(tile.Index), tile.Words->TileRect(tile.Index));
    if (const auto word = std::ranges::find_if(words_, [&](const TWord& w) { return w.Rect.Contains(point); });
        word != words_.end())
        lookUpIn(word->Text, word->Rect);
}

void TOrderingControl::mouseMoveEvent(QMouseEvent* event)
{
    const TPoint point = FromQPoint(event->pos());
    if (dragged_.Words) {
        dragPicture_->MoveDragTo(point - grabOffset_);
        if (const int place = dragged_.Words->DropPlaceAt(point); std::exchange(dropPlace_, place) != place)
            Invalidate();
    } else if (SpeakerAt(point) && !State().Has(ControlState::InputClosed)) {
        ShowCursor(ProgramCursor::Link);
    } else {
        ShowCursor(MovableTileAt(point).Words ? std::optional(ProgramCursor::HandOpen) : std::nullopt);
    }
}

void TOrderingControl::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        ReleaseMouse();
}

void TOrderingControl::ReleaseMouse()
{
    const TTileRef tile = std::exchange(dragged_, {});
    if (!tile.Words)
        return;
    tile.Words->Drop(tile.Index, std::exchange(dropPlace_, TScrambledWords::NoTile));
    dragPicture_.EndDrag();
    ShowCursor({});
    Invalidate();
}

std::optional<char16_t> TScrambledArray::AddSectionLine(QString line, int top, bool)
{
    if (const qsizetype mark = line.indexOf(u"\\~"); mark >= 0 && mark + 2 < line.size()) {
        speakerWidth_ = AddSpeaker(line.at(mark + 2).unicode(), {0, top + SpeakerDrop});
        line.remove(mark, 3);
    }
    std::optional<char16_t> key;
    if (const QStringList tiles = CutIntoTiles(line, key); !tiles.isEmpty())
        rows_.emplace_back(top, tiles);
    return key;
}

void TScrambledArray::FinishSections()
{
    for (const auto& [top, tiles] : std::exchange(rows_, {}))
        AddScrambled({tiles, {speakerWidth_, top}, Qt::Horizontal, Font()});
}

std::optional<char16_t> TScrambledTable::AddSectionLine(QString line, int top, bool firstColumns)
{
    const std::optional<char16_t> key = TakeKey(line);
    top_ = top_.value_or(top);
    firstColumns_ = firstColumns;
    int index = 0;
    for (QStringList& column : columns_) {
        const QString cell = line.section(u';', index, index).trimmed();
        if (cell.isEmpty())
            break;
        column << cell;
        ++index;
    }
    return key;
}

void TScrambledTable::FinishSections()
{
    // Without a line of the table there are no cells.
    if (!top_)
        return;
    const int top = *top_;
    const std::vector<int>& positions = SettingsList();
    int x = 0;
    for (std::size_t index = 0; index < columns_.size() && !columns_[index].isEmpty(); ++index) {
        const QStringList cells = std::exchange(columns_[index], {});
        if (!positions.empty())
            x = index < positions.size() ? positions[index]
                                         : positions.back() + SpareColumnOffset * int(index - positions.size() + 1);
        int width = 0;
        if ((index % 2 == 0) == firstColumns_) {
            AddScrambled({cells, {x, top + TableTileDrop}, Qt::Vertical, Font()});
            width = TScrambledWords::ColumnWidth(cells, Font());
        } else {
            for (int row = 0; row < cells.size(); ++row)
                width = std::max(
                    width, AddText(cells[row], {x, top + row * TScrambledWords::RowPitch + TableTextDrop}, Font()));
        }
        x += width + ColumnGap;
    }
}
