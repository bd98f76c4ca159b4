#include "exercises/text/TextLayout.h"

#include "answers/AnswerText.h"
#include "base/BFMisc.h"
#include "base/graphics/PictureFiles.h"
#include "base/graphics/Resample.h"
#include "base/graphics/TextOutput.h"
#include "base/style/ColorSchemes.h"
#include "base/style/FontDefs.h"
#include "base/style/LayoutMetrics.h"
#include "coursedata/course/MediaNames.h"
#include "exercises/control/Tiles.h"
#include "platform/core/Clock.h"
#include "platform/core/Exceptions.h"
#include "platform/core/Format.h"
#include "platform/core/Numbers.h"
#include "platform/core/Text.h"

namespace {

using enum TVekControlMode;

constexpr TSize PlaceholderSize{64, 64};
constexpr int BlankSlotAdvance = 55;
constexpr int CellPadding = 4;
constexpr int RaisedPoints = 8;
constexpr int RaisedLift = 3;
constexpr char16_t HighlightSwitch = u'°';

TBitmap LoadPicture(const TPictureReference& reference, bool resize)
{
    TBitmap picture =
        LoadPictureOrPlaceholder(BuildMediaFileName(reference.Name, ".JPG"), {.Size = PlaceholderSize}).Bitmap;
    auto [width, height] = reference.Size;
    if (!resize || picture.IsEmpty() || (width == 0 && height == 0))
        return picture;
    if (width == 0)
        width = std::clamp(MulDiv(picture.Width(), height, picture.Height()), 1, LargestPictureSide);
    if (height == 0)
        height = std::clamp(MulDiv(picture.Height(), width, picture.Width()), 1, LargestPictureSide);
    return Stretch(picture, width, height, ScreenScale());
}

// A short answer gets room to spare, so that the gap does not give its length away.
int TypedGapWidth(int length, int width)
{
    constexpr int LongAnswer = 10;
    return length >= LongAnswer ? width + 10 : std::max({length * 9, 48, width + 8}) + 2;
}

void Shuffle(QStringList& texts)
{
    constexpr int Exchanges = 10;
    for (int exchange = 0; exchange < Exchanges && !texts.isEmpty(); ++exchange)
        texts.swapItemsAt(Random(int(texts.size())), Random(int(texts.size())));
}

std::vector<TMarkupToken> Tokenize(QStringView text)
{
    std::vector<TMarkupToken> tokens;
    for (TMarkupToken token; (token = NextToken(text)).Kind != TokenKind::End;)
        tokens.push_back(std::move(token));
    return tokens;
}

class TLayouter
{
public:
    explicit TLayouter(const TLayoutRequest& request)
        : request_(request), font_(request.Font), lineHeight_(request.Font.LineHeight()),
          answerColor_(GetSchemeColor(SchemeColor::AnswerText))
    {}

    TTextLayout Run()
    {
        const std::vector<TMarkupToken> tokens = Tokenize(QStringView(request_.Text).left(MaxMarkupLength));
        MeasureCells(tokens);
        for (const TMarkupToken& token : tokens) {
            Place(token);
            previous_ = &token;
        }
        if (pen_.X > 0)
            EndLine();
        layout_.TileTop = pen_.Y + MulDiv(lineHeight_, 2, 3);
        JoinIndexedWords();
        return std::move(layout_);
    }

private:
    int WidthOf(const QString& text) const { return UniGetTextExtent(font_, text).Width; }

    void MeasureCells(const std::vector<TMarkupToken>& tokens)
    {
        QStringList tileTexts = request_.ExtraTiles;
        for (const TMarkupToken& token : tokens) {
            if (token.Kind != TokenKind::Group)
                continue;
            if (request_.Mode == PictureChoice && IsPictureGroup(token.Text))
                layout_.TilePictures.push_back(LoadPicture(ParsePictureGroup(token.Text), false));
            else if (!IsCommandGroup(token.Text) && !IsTypedMode(request_.Mode))
                tileTexts += ParseGroupLeniently(token.Text).Alternatives;
        }
        int widest = 0;
        for (const QString& text : tileTexts)
            widest = std::max(widest, WidthOf(RemoveSuperscripts(text)));
        layout_.CellSize = {widest + CellPadding, GetLayoutMetric(LayoutMetric::SlotHeight)};
        if (request_.Mode == PictureChoice) {
            const auto& pictures = layout_.TilePictures;
            layout_.CellSize =
                pictures.empty() ? PlaceholderSize : TSize{pictures.front().Width() + 2, pictures.front().Height() + 2};
        }
    }

    void Place(const TMarkupToken& token)
    {
        // What a word can be joined with in a look-up; anything else ends the word.
        pieces_ << (token.Kind == TokenKind::Text ? token.Text : QString(u' '));
        switch (token.Kind) {
            using enum TokenKind;
        case Text:
            return PlaceWord(token.Text);
        case Group:
            return PlaceGroup(token.Text);
        case LineEnd:
            return PlaceLineEnd();
        case Tab:
            pen_.X += DistanceToTabStop(request_.TabStops, pen_.X);
            return;
        case TrackLetter:
            return AssignTrack(token.Text);
        case Link:
            return PlaceLink(token.Text);
        case Rating:
            return PlaceRating(token.Text);
        case Heading:
            return StartHeading();
        case Bullet:
            return PlaceBullet(token.Number);
        case EmptyBox:
        case TickedBox:
            return PlaceCheckBox(token);
        case Microphone:
            return PlaceMicrophone();
        case ItemIcon:
            return PlaceItemIcon();
        case Speaker:
            return PlaceIcon(SharedImage::Speaker18, token.Text);
        case MagazineLink:
            return PlaceIcon(SharedImage::WebLink, u'@' + token.Text);
        case PlainIcon:
            return PlaceIcon(SharedImage::VideoLink, {});
        case NormalHeight:
            ownLineHeight_.reset();
            return;
        case BracketOpen:
        case BracketClose:
            bracketed_ = token.Kind == BracketOpen;
            return;
        case Emphasis:
            emphasised_ = !emphasised_;
            return;
        case SmallRaised:
            raised_ = !raised_;
            return;
        case End:
            return;
        }
    }

    // Takes the rectangle into the layout, and moves the pen to its right edge.
    TRect Advance(const TRect& rect)
    {
        layout_.Bounds = layout_.Bounds.United(rect);
        pen_.X = rect.Right;
        return rect;
    }

    TRect CenteredOnLine(TSize size) const
    {
        return TRect::Bounds({pen_.X, pen_.Y - (size.Height - lineHeight_) / 2}, size);
    }
    void AddAudioRegion(const TRect& rect)
    {
        layout_.AudioTracks.push_back({rect, TAudioTrack::NoLetter, {}, heading_});
    }
    bool Follows(TokenKind kind) const { return previous_ && previous_->Kind == kind; }

    void EndLine()
    {
        pen_ = {0, pen_.Y + GetLayoutMetric(LayoutMetric::LineSpacing) + ownLineHeight_.value_or(lineHeight_)};
        ownLineHeight_.reset();
        font_ = request_.Font;
        emphasised_ = false;
        heading_ = false;
    }

    // The first blank line, which follows the heading, is a whole one; later ones are half as high.
    void PlaceLineEnd()
    {
        if (Follows(TokenKind::LineEnd) && ++paragraph_ > 1)
            ownLineHeight_ = lineHeight_ / 2;
        EndLine();
    }

    void StartHeading()
    {
        font_ = GetFont(FontId::ExerciseHeading);
        ownLineHeight_ = font_.LineHeight();
        pen_.X = 0;
        heading_ = true;
    }

    TRect PlaceText(const QString& text, const TFont& font, int lift = 0)
    {
        const TRect rect = Advance(TRect::Bounds({pen_.X, pen_.Y - lift}, UniGetTextExtent(font, text)));
        layout_.Texts.push_back({rect, text, font, int(layout_.Micros.size()) - 1});
        return rect;
    }

    TFont AnswerFont() const
    {
        TFont font = font_;
        font.Color = answerColor_;
        return font;
    }

    // The pieces of a word between degree signs are highlighted in turn.
    TRect PlacePieces(const QString& word)
    {
        TRect rect = TRect::Bounds(pen_, {0, font_.LineHeight()});
        bool highlighted = false;
        for (const QString& piece : word.split(HighlightSwitch)) {
            PlaceText(ShownText(piece), highlighted || emphasised_ ? AnswerFont() : font_);
            highlighted = !highlighted;
        }
        rect.Right = pen_.X;
        return rect;
    }

    void PlaceWord(const QString& word)
    {
        if (raised_)
            return AddAudioRegion(PlaceText(ShownText(word), {font_.Name, RaisedPoints, {}, answerColor_}, RaisedLift));
        const TRect rect = PlacePieces(word);
        AddAudioRegion(rect);
        if (!WideHasLetterOrDigit(word))
            return;
        if (!bracketed_) {
            IndexWord(word, rect);
            if (!ownLineHeight_)
                layout_.MarkWords.push_back({rect});
        }
        if (!request_.SpeechInput && !layout_.Micros.empty() && layout_.Micros.back().Word.isEmpty()) {
            layout_.Micros.back().Word = word;
            layout_.Micros.back().WordRect = rect;
        }
    }

    void IndexWord(const QString& word, const TRect& rect)
    {
        layout_.IndexedWords.push_back({rect, word});
        pieceOfWord_.push_back(pieces_.size() - 1);
    }

    // "go{es}" is looked up as "goes".
    void JoinIndexedWords()
    {
        const auto joins = [&](qsizetype piece) {
            return piece >= 0 && piece < pieces_.size() &&
                   (pieces_[piece].isEmpty() || ContinuesWord(pieces_[piece].front()));
        };
        for (std::size_t word = 0; word < pieceOfWord_.size(); ++word) {
            QString& text = layout_.IndexedWords[word].Text;
            for (qsizetype piece = pieceOfWord_[word] - 1; joins(piece); --piece)
                text.prepend(pieces_[piece]);
            for (qsizetype piece = pieceOfWord_[word] + 1; joins(piece); ++piece)
                text.append(pieces_[piece]);
        }
    }

    void PlaceLink(const QString& link)
    {
        TFont font = AnswerFont();
        font.Style.Include(FontStyle::Underline);
        layout_.Links.push_back({PlaceText(link.section(u'|', 0, 0), font), link.section(u'|', 1)});
    }

    TRect PlaceImage(const TBitmap& bitmap, bool premultiplied)
    {
        layout_.Images.push_back({Advance(TRect::Bounds(pen_, bitmap.Size())), bitmap, premultiplied});
        return layout_.Images.back().Rect;
    }

    void PlaceIcon(SharedImage image, const QString& command)
    {
        layout_.Icons.push_back({PlaceImage(SharedBitmap(image), IsPremultiplied(image)), command});
    }

    void PlaceRating(const QString& code)
    {
        if (code.front().isDigit())
            PlaceImage(ScoreDotBitmap(RatingImage(code.front().digitValue())), true);
        else
            PlaceText(Format("«R%s»", code), font_);
    }

    void PlaceBullet(int number)
    {
        layout_.Bullets.push_back(
            {Advance(TRect::Bounds(pen_, {BulletWidth + MarkSpacing(font_), lineHeight_})), BulletColor(number)});
    }

    void PlaceCheckBox(const TMarkupToken& token)
    {
        const int size = GetLayoutMetric(LayoutMetric::CheckBoxSize);
        const TRect box = Advance(CenteredOnLine({size, size}).Offset(0, 1));
        layout_.CheckBoxes.push_back(
            {box, token.Kind == TokenKind::TickedBox, token.Number != 0 ? token.Number : paragraph_});
        AddAudioRegion(box);
        pen_.X += MarkSpacing(font_);
    }

    // With speech input, the gaps are the only positions.
    void PlaceMicrophone()
    {
        const TRect icon = Advance(CenteredOnLine(SharedBitmap(SharedImage::Mike18).Size()));
        if (!request_.SpeechInput)
            layout_.Micros.push_back({icon});
    }

    // With sound items the icon stands behind its item, where the track letter is.
    void PlaceItemIcon()
    {
        layout_.Items.push_back(CenteredOnLine(SharedBitmap(SharedImage::ItemTentative).Size()));
        itemIconWaits_ = request_.SoundItems;
        if (!itemIconWaits_)
            Advance(layout_.Items.back());
    }

    void AssignTrack(const QString& letter)
    {
        const char16_t code = letter.isEmpty() ? TAudioTrack::NoLetter : letter.front().unicode();
        if (code >= u'a' && code <= u'z')
            layout_.TrackLetters += letter;
        for (; regionsWithLetter_ < layout_.AudioTracks.size(); ++regionsWithLetter_) {
            TAudioTrack& region = layout_.AudioTracks[regionsWithLetter_];
            region.Code = code;
            region.Word = layout_.IndexedWords.empty() ? QString() : layout_.IndexedWords.back().Text;
        }
        if (request_.ItemCodes && !layout_.Gaps.empty()) {
            if (TGapPos& gap = layout_.Gaps.back(); gap.ItemCode == 0 && gap.GroupNumber != TGroup::NoNumber)
                gap.ItemCode = code;
        }
        if (std::exchange(itemIconWaits_, false))
            layout_.Items.back() = Advance(layout_.Items.back().Offset(pen_.X - layout_.Items.back().Left, 0));
    }

    void PlaceGroup(const QString& group)
    {
        if (IsPictureGroup(group))
            return request_.Mode == PictureChoice ? PlacePictureSlot(group) : PlacePicture(group);
        if (IsCommandGroup(group))
            return;
        if (request_.Mode == Marking)
            return PlacePhrase(ReadGap(group));
        if (IsTypedMode(request_.Mode) || request_.Mode == DragDrop)
            return PlaceGap(group);
        const TSize size{std::min(layout_.CellSize.Width, BlankSlotAdvance), layout_.CellSize.Height};
        layout_.BlankSlots.push_back(TRect::Bounds({pen_.X, pen_.Y - SlotLift}, size));
        pen_.X += BlankSlotAdvance;
    }

    void PlacePicture(const QString& group)
    {
        const int height = PlaceImage(LoadPicture(ParsePictureGroup(group), true), false).Height();
        layout_.Images.back().IsPicture = true;
        ownLineHeight_ = std::max(height, ownLineHeight_.value_or(lineHeight_));
    }

    void PlacePictureSlot(const QString& group)
    {
        TGapPos slot{.Alternatives = {ParsePictureGroup(group).Name}};
        slot.GroupNumber = StrToIntDef(group.chopped(1).section(u';', 1).section(u'@', 0, 0), TGroup::NoNumber);
        ownLineHeight_ = layout_.CellSize.Height;
        AddGap(std::move(slot), layout_.CellSize.Width);
    }

    // A faulty group number is reported, and the rest of the exercise still works.
    TGroup ReadGroup(const QString& text)
    {
        try {
            return ParseGroup(text);
        } catch (const EConvertError& error) {
            layout_.Faults << Format("Group %s: %s", text, MessageOf(error));
            return ParseGroupLeniently(text);
        }
    }

    TGapPos ReadGap(QString text)
    {
        TGapPos gap;
        if (request_.Mode == Answer)
            gap.Key = WideToAnsi(TakeGroupKey(text));
        if (gap.Key.empty())
            gap.Key = FormatSentenceKey(int(layout_.Gaps.size()));
        const TGroup group = ReadGroup(text);
        const bool cycles = request_.Mode == FillIn && request_.CycleChoices;
        gap.GroupNumber = group.Number;
        // An alternative with a note is a known wrong answer, which only a choice offers.
        for (const QString& alternative : group.Alternatives) {
            if (cycles || !alternative.contains(u':'))
                gap.Alternatives << alternative.section(u':', 0, 0);
        }
        return gap;
    }

    void PlaceGap(const QString& text)
    {
        TGapPos gap = ReadGap(text);
        if (request_.Mode != Answer)
            pieces_.last() = gap.Solution();
        if (request_.Mode == FillIn && request_.CycleChoices)
            Shuffle(gap.Alternatives);
        if (Follows(TokenKind::Text) && previous_->Text.back() != QChar::Nbsp && ContinuesWord(previous_->Text.back()))
            ++pen_.X;
        const int width = request_.Mode == DragDrop ? layout_.CellSize.Width : MeasureTypedGap(gap);
        AddGap(std::move(gap), width);
    }

    // By the key that checks the gap: in a fill-in text a leading "#5" is part of the answer.
    int MeasureTypedGap(TGapPos& gap)
    {
        const TSentence* sentence = request_.Data ? request_.Data->Sentences.Find(gap.Key) : nullptr;
        if (!sentence)
            layout_.MissingSentences << AnsiToWide(gap.Key);
        gap.Length = sentence ? int(sentence->LongestAnswer.size()) : 2;
        int width = sentence ? WidthOf(AnsiToWide(sentence->WidestAnswer)) + CellPadding : WidthOf("xy");
        if (request_.CycleChoices) {
            for (const QString& choice : gap.Alternatives)
                width = std::max(width, WidthOf(choice));
        }
        return TypedGapWidth(gap.Length, width);
    }

    void AddGap(TGapPos gap, int width)
    {
        gap.Rect = Advance(TRect::Bounds(pen_.X, pen_.Y - SlotLift, width, layout_.CellSize.Height));
        AddAudioRegion(gap.Rect);
        if (request_.SpeechInput)
            layout_.Micros.push_back({gap.Rect});
        layout_.Gaps.push_back(std::move(gap));
    }

    void PlacePhrase(TGapPos phrase)
    {
        pieces_.last().clear();
        phrase.Rect = TRect::Bounds(pen_, {0, lineHeight_});
        for (const TMarkupToken& token : Tokenize(phrase.Solution())) {
            pieces_ << token.Text;
            const TRect rect = PlacePieces(token.Text);
            if (WideHasLetterOrDigit(token.Text))
                IndexWord(token.Text, rect);
        }
        phrase.Rect.Right = pen_.X;
        AddAudioRegion(phrase.Rect);
        layout_.MarkWords.push_back({phrase.Rect, true});
        layout_.Gaps.push_back(std::move(phrase));
    }

    const TLayoutRequest& request_;
    TTextLayout layout_;
    TFont font_;
    const int lineHeight_;
    const TColor answerColor_;
    TPoint pen_{0, SlotLift};
    const TMarkupToken* previous_ = nullptr;
    std::optional<int> ownLineHeight_;
    int paragraph_ = 0;
    bool bracketed_ = false;
    bool emphasised_ = false;
    bool heading_ = false;
    bool raised_ = false;
    bool itemIconWaits_ = false;
    std::size_t regionsWithLetter_ = 0;
    QStringList pieces_;
    std::vector<qsizetype> pieceOfWord_;
};

} // namespace

TTextLayout LayOutText(const TLayoutRequest& request)
{
    return TLayouter(request).Run();
}
