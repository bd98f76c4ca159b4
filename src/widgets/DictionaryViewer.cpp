#include "widgets/DictionaryViewer.h"

#include "base/BFMisc.h"
#include "base/program/AppTexts.h"
#include "base/program/CourseSettings.h"
#include "base/program/LearnerOptions.h"
#include "base/program/Messages.h"
#include "base/style/FontDefs.h"
#include "base/style/LayoutMetrics.h"
#include "coursedata/course/MediaID.h"
#include "coursedata/course/MediaNames.h"
#include "coursedata/course/TextIF.h"
#include "media/players/SndPlay.h"
#include "platform/core/Paths.h"
#include "platform/core/ScopeExit.h"
#include "platform/core/Text.h"
#include "platform/gui/Form.h"
#include "widgets/EntryText.h"
#include "widgets/GlyphBand.h"
#include "widgets/HintWindows.h"
#include "widgets/ListLabel.h"
#include "widgets/SharedPictures.h"

#include <QApplication>
#include <QGuiApplication>

namespace {

// The values of the learner's option "Gender".
constexpr int FemaleVoice = 1;
constexpr int MaleVoice = 2;

// The course item that holds the recordings of all its words.
constexpr char CommonAudioItem[] = "dict";
// A stretch of an MP3 file ends this much earlier, so that nothing of the next word is heard.
constexpr int MP3EndMarginMs = 20;
constexpr int LabelLeft = 8;
constexpr int GlyphBandRight = 2;

TBitmap ImageIf(bool present, SharedImage image)
{
    return present ? SharedBitmap(image) : TBitmap();
}

} // namespace

QString ChooseWordRecording(const TWordMedia& media, bool british, bool male)
{
    for (const bool isBritish : {british, !british}) {
        for (const bool isMale : {male, !male}) {
            const QString& recording =
                isBritish ? (isMale ? media.MediaM2 : media.MediaF2) : (isMale ? media.MediaM : media.MediaF);
            if (!recording.isEmpty())
                return recording;
        }
    }
    return {};
}

TDictionaryViewer::TDictionaryViewer(QWidget* parent)
    : TShadowViewer(parent), text_(new TEntryText(this)), glyphs_(new TGlyphBand(this)),
      wordLabel_(new TListLabel(this)), grammarLabel_(new TListLabel(this))
{
    resize(GetLayoutMetric(LayoutMetric::DictionaryViewerWidth), 180);
    wordLabel_->SetFont(GetFont(FontId::ViewerTitle));
    wordLabel_->HintAsTooltip = true;
    grammarLabel_->SetFont(GetFont(FontId::GrammarWords));
    text_->OnLink = [this](const QString& target) { ShowWord(target, {}); };
    glyphs_->OnGlyphClick = [this](Glyph glyph) { GlyphClick(glyph); };
    // A viewer that only looks its word up, as the word card's speaker buttons do, never places its labels; they
    // must not lie over the glyphs and take their clicks.
    glyphs_->raise();
    UpdateGlyphs();
}

void TDictionaryViewer::SetNoMyWords(bool noMyWords)
{
    noMyWords_ = noMyWords;
    UpdateGlyphs();
}

void TDictionaryViewer::ShowWord(const QString& word, const TRect& rect, TShowWordOptions options)
{
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    const TScopeExit restore([] { QGuiApplication::restoreOverrideCursor(); });
    QString found = word;
    const auto entry = word.isEmpty() ? std::nullopt : DictionaryInterface().ReadEntry(found);
    if (!entry)
        return;
    entry_ = *entry;
    accentMark_ = GetDaggerMark(word);
    onlyRecordedVoices_ = options.Has(ShowWordOption::OnlyRecordedVoices);
    UpdateGlyphs();
    if (!options.Has(ShowWordOption::LookUpOnly)) {
        FillLabels(found);
        Place(rect, FillText());
    }
    if (!options.Has(ShowWordOption::Silent))
        PlayWord();
}

void TDictionaryViewer::UpdateGlyphs()
{
    const TWordMedia& media = entry_.Media;
    const auto offers = [this](const QString& recording) { return !onlyRecordedVoices_ || !recording.isEmpty(); };
    const bool canAdd = !noMyWords_ && (onlyRecordedVoices_ || !(entry_.InfoFlags & difNoTranslation));
    const bool hasAccents = Settings().AlternativeAudio && offers(media.MediaM2 + media.MediaF2);
    glyphs_->SetGlyph(Glyph::MyWords,
                      ImageIf(canAdd, Settings().FaceLiftStyle ? SharedImage::Word16 : SharedImage::Word16Old));
    glyphs_->SetGlyph(Glyph::Accent, hasAccents ? AccentGlyph() : TBitmap());
    glyphs_->SetGlyph(Glyph::MaleVoice, ImageIf(offers(media.MediaM), SharedImage::AudioMale));
    glyphs_->SetGlyph(Glyph::FemaleVoice, ImageIf(offers(media.MediaF), SharedImage::AudioFemale));
    PlaceGlyphs();
}

void TDictionaryViewer::PlaceGlyphs()
{
    glyphs_->move(width() - glyphs_->width() - GlyphBandRight, GetLayoutMetric(LayoutMetric::ViewerGlyphBandTop));
}

void TDictionaryViewer::resizeEvent(QResizeEvent*)
{
    PlaceGlyphs();
    text_->setGeometry(ToQRect(TextRect()));
}

bool TDictionaryViewer::IsBritish() const
{
    return accentMark_ == DaggerMark::None ? LearnerOptions().ToggleAudio : accentMark_ == DaggerMark::Dagger;
}

TBitmap TDictionaryViewer::AccentGlyph() const
{
    const auto flag = [](bool british) { return british ? SharedImage::British : SharedImage::American; };
    if (accentMark_ != DaggerMark::None)
        return SharedBitmap(flag(IsBritish()));

    constexpr TPoint BackFlag{4, 5};
    const TSize size = SharedBitmap(SharedImage::American).Size();
    TBitmap flags = TBitmap::ForScreen(size.Width + BackFlag.X, size.Height + BackFlag.Y, pf32bit);
    flags.Fill(clBlack, 0);
    TCanvas canvas(flags);
    const bool britishInFront = IsBritish() != Settings().PreferBritish;
    DrawSharedImage(canvas, BackFlag, flag(!britishInFront));
    DrawSharedImage(canvas, {}, flag(britishInFront));
    return flags;
}

// Returns the height that the viewer needs.
int TDictionaryViewer::FillText()
{
    const QString text = Settings().NoTranslations ? QString() : EntryTextOf(entry_);
    text_->setVisible(!text.isEmpty());
    if (text.isEmpty())
        return GetLayoutMetric(LayoutMetric::ViewerBandHeight) + GetLayoutMetric(LayoutMetric::CollapsedViewerExtra);
    const QStringList targets = text_->SetMarkedText(text);
    if (Settings().ResolveDictionaryLinks)
        text_->AppendLinkedEntries(targets, FontStyle::Bold);
    return std::min(HeightForText(text_->TextHeight(TextRect().Width())),
                    GetLayoutMetric(LayoutMetric::DictionaryViewerMaxHeight));
}

void TDictionaryViewer::FillLabels(const QString& word)
{
    wordLabel_->SetCaption(RemoveSuperscripts(word));
    grammarLabel_->SetCaption(Settings().HideDictionaryGender ? QString()
                                                              : ' ' + GrammarFlagsToText(entry_.Gender) + "  ");
    const TSize grammar = grammarLabel_->TextSize();
    TSize size = wordLabel_->TextSize();
    constexpr int LabelRoom = 12;
    size.Width = std::min(size.Width, width() - glyphs_->width() - LabelRoom - grammar.Width);
    const int top = GetLayoutMetric(LayoutMetric::ViewerLabelTop);
    wordLabel_->SetBounds(TRect::Bounds({LabelLeft, top}, size));
    grammarLabel_->SetBounds(TRect::Bounds({LabelLeft + size.Width, top}, grammar));
}

void TDictionaryViewer::Place(const TRect& rect, int height)
{
    TPoint position = rect.IsEmpty() ? BoundsRect().TopLeft() : TPoint{rect.Center().X, rect.Top - height - Gap};
    position.X = std::max(std::min(position.X, parentWidget()->width() - width() - Gap), 0);
    position.Y = std::max(std::min(position.Y, parentWidget()->height() - height - Gap), HighestTop());
    ShowOnTop(TRect::Bounds(position, {width(), height}));
}

void TDictionaryViewer::GlyphClick(Glyph glyph)
{
    if (glyph == Glyph::MyWords) {
        AddToMyWords();
        return;
    }
    if (glyph != Glyph::Accent) {
        LearnerOptions().Gender = glyph == Glyph::MaleVoice ? MaleVoice : FemaleVoice;
    } else if (accentMark_ == DaggerMark::None) {
        LearnerOptions().ToggleAudio = !LearnerOptions().ToggleAudio;
        UpdateGlyphs();
    }
    PlayWord();
}

void TDictionaryViewer::AddToMyWords()
{
    constexpr int NoticeMs = 2000;
    if (Settings().FaceLiftStyle) {
        const TPoint place = glyphs_->ClientToScreen({0, -40});
        SharedHintWindow().ShowHint(place.X, place.Y, GetAppText(AppMsgWordInserted), NoticeMs);
    }
    if (OnAddToMyWords)
        OnAddToMyWords(entry_.ID, entry_.InfoFlags);
}

void TDictionaryViewer::PlayWord()
{
    SendMessage(FindParentForm(this), AppMessage::UserInput);
    const QString reference = ChooseWordRecording(entry_.Media, IsBritish(), LearnerOptions().Gender == MaleVoice);
    try {
        if (!reference.isEmpty())
            PlayRecording(reference);
    } catch (const Exception&) {
        QApplication::beep();
    }
}

void TDictionaryViewer::PlayRecording(const QString& reference)
{
    const TMediaID media = TMediaID::FromText(WideToAnsi(reference));
    const QString name = AnsiToWide(media.Name);
    if (SameText(name, CommonAudioItem)) {
        player_.StreamModes = {};
        player_.SetFileName(ResolveAudioFileName(GetBaggageDir() + CommonAudioItem, ".wav"));
    } else {
        const auto path = ConfinePath(DictionaryInterface().DictionaryFolder, name + ".mp3");
        if (!path || !FileExists(*path))
            return;
        player_.StreamModes = smExternal;
        player_.SetFileName(*path);
    }
    player_.SetStartPos(media.Start);
    player_.SetEndPos(media.End > 0 ? media.End - (player_.IsMP3() ? MP3EndMarginMs : 0) : player_.Length());
    PlayWave(player_, false);
}
