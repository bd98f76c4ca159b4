#include "exercises/text/VekCtrl.h"

#include "base/graphics/TextOutput.h"
#include "base/style/ColorSchemes.h"
#include "base/style/FontDefs.h"
#include "base/style/LayoutMetrics.h"
#include "coursedata/course/AppMessageBox.h"
#include "coursedata/course/PrjIF.h"
#include "coursedata/course/TextExpansion.h"
#include "coursedata/course/TextMarkup.h"
#include "exercises/input/VekEditEx.h"
#include "platform/core/Clock.h"
#include "platform/core/Format.h"

#include <QKeyEvent>

#include <numeric>

namespace {

constexpr int ErrorBlinkMs = 500;
constexpr int ItemBlinkMs = 300;
// An item's icon is shown, hidden, shown, hidden, and then stays.
constexpr int ItemBlinkSteps = 4;
// Tiles lie in a grid, each up to this far from its cell's corner.
constexpr int TileScatter = 10;
constexpr int MostTileColumns = 12;
// QLineEdit keeps this much room around its text. Without it, an entry stays where it is when its editor opens.
constexpr QMargins LineEditMargins{2, 1, 2, 1};

} // namespace

std::shared_ptr<TExerciseData> ParseExerciseData(std::string_view data, TLanguage language)
{
    TMDataField field(language, [font = GetFont(FontId::ExerciseText)](std::string_view a, std::string_view b) {
        return UniGetTextExtent(font, AnsiToWide(a)).Width > UniGetTextExtent(font, AnsiToWide(b)).Width;
    });
    field.SetTextFormat(true);
    return std::make_shared<TExerciseData>(field.Parse(data));
}

TVekControl::TVekControl(QWidget* parent) : TBaseExerciseControl(parent), editor_(new TVekEdit(this))
{
    setFocusPolicy(Qt::ClickFocus);
    editor_->hide();
    editor_->setFrame(false);
    editor_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    editor_->setTextMargins(-LineEditMargins);
    editor_->setContextMenuPolicy(Qt::NoContextMenu);

    errorTimer_.setInterval(ErrorBlinkMs);
    errorTimer_.callOnTimeout([this] {
        errorBlinkOn_ = !errorBlinkOn_ && !State().Has(ControlState::BlinkPaused);
        Invalidate();
    });
    itemTimer_.setInterval(ItemBlinkMs);
    itemTimer_.callOnTimeout([this] {
        if (++itemTicks_ == ItemBlinkSteps)
            itemTimer_.stop();
        Invalidate();
    });
}

TVekControl::~TVekControl() = default;

void TVekControl::SetText(const QStringList& lines)
{
    text_ = lines.join("\r\n");
    RequestLayout();
}

void TVekControl::SetTabStops(std::vector<int> stops)
{
    tabStops_ = std::move(stops);
    RequestLayout();
}

void TVekControl::PreviewChanged()
{
    RequestLayout();
}

// Layout tells the screen and may show a message box, neither of which should happen while painting.
void TVekControl::RequestLayout()
{
    CloseEditor();
    HideErrorExplanation();
    layoutNeeded_ = true;
    QTimer::singleShot(0, this, &TVekControl::EnsureLayout);
    Invalidate();
}

const TTextLayout& TVekControl::Layout()
{
    EnsureLayout();
    return layout_;
}

QString TVekControl::WorkingText() const
{
    return Preview() ? ParseAlternatives(text_) : text_;
}

QStringList TVekControl::ExtraTiles() const
{
    QStringList texts;
    if (Mode == TVekControlMode::DragDrop && ExerciseData && !Preview()) {
        for (const TRTStringItem& item : ExerciseData->Items) {
            const QString name = AnsiToWide(item.Name);
            texts << (name.contains(u"[#") ? ExpandTextReferences(name, ProjectInterface().GetTranslationLanguage())
                                           : name);
        }
    }
    return texts;
}

void TVekControl::EnsureLayout()
{
    if (!std::exchange(layoutNeeded_, false))
        return;
    draggedTile_ = nullptr;
    activeMicro_ = selectedItem_ = NoItem;
    lastGap_ = 0;
    errors_.clear();
    StopErrorBlink();
    tiles_.clear();
    tileArea_ = {};
    glidesEnd_ = 0;
    const bool spoken = SpeechInput && (Mode == TVekControlMode::FillIn || Mode == TVekControlMode::DragDrop);
    layout_ = LayOutText({WorkingText(), Mode, Font(), tabStops_, ExerciseData.get(), ExtraTiles(), CycleChoices,
                          spoken, SoundItems, ItemCodes && IsTileMode(Mode)});
    for (const QChar letter : layout_.TrackLetters)
        itemScores_.try_emplace(letter.unicode(), -1);
    if (IsTileMode(Mode))
        BuildTiles();
    Invalidate();

    QStringList faults = layout_.Faults;
    for (const QString& key : layout_.MissingSentences)
        faults << Format("Sentence %s not found.", key);
    for (const QString& fault : faults)
        QTimer::singleShot(0, this, [fault] { ShowAppMessageBox(fault, MessageIcon::Error); });
    if (spoken && !layout_.Gaps.empty())
        AnnounceSpokenWords();
    if (OnLayoutDone)
        OnLayoutDone();
}

void TVekControl::BuildTiles()
{
    for (const TGapPos& gap : layout_.Gaps)
        tiles_.push_back({gap.Solution(), int(tiles_.size())});
    for (const QString& text : ExtraTiles())
        tiles_.push_back({text});

    // A free tile is a pixel larger each way than the slot, which shows a placed tile at the slot's own size.
    const TSize tileSize{layout_.CellSize.Width + 1, layout_.CellSize.Height + 1};
    // Hidden tiles take no room, so that they do not fly in from outside the control.
    const int roomAcross = State().Has(ControlState::FreeTilesHidden) ? 0 : tileSize.Width;
    const TSize pitch{roomAcross + TileScatter, tileSize.Height + TileScatter};
    const int columns = std::clamp(width() / pitch.Width, 1, MostTileColumns);
    const int rows = int(tiles_.size() + columns - 1) / columns;
    tileArea_ = TRect::Bounds(0, layout_.TileTop, columns * pitch.Width, rows * pitch.Height);
    std::vector<int> freeCells(std::size_t(rows) * columns);
    std::iota(freeCells.begin(), freeCells.end(), 0);
    for (TTile& tile : tiles_) {
        std::swap(freeCells[Random(int(freeCells.size()))], freeCells.back());
        const TPoint cell{freeCells.back() % columns * pitch.Width,
                          layout_.TileTop + freeCells.back() / columns * pitch.Height};
        freeCells.pop_back();
        tile.Rect = TRect::Bounds(cell + TPoint{Random(TileScatter), Random(TileScatter)}, tileSize);
    }
}

TRect TVekControl::TileRect(const QString& text)
{
    EnsureLayout();
    const TTile* tile = FindFreeTile([&](const TTile& free) { return free.Text == text; });
    return tile ? tile->Rect : TRect();
}

void TVekControl::StateChanged(TExerciseControlState newFlags)
{
    if (newFlags.HasAny({ControlState::InputClosed, ControlState::Disabled})) {
        ReleaseMouse();
        CloseEditor();
    }
    if (newFlags.Has(ControlState::InputClosed))
        SetActiveMicro(NoItem);
    Invalidate();
}

void TVekControl::InputModeChanged()
{
    if (InputMode() == TInputMode::Listen)
        CloseEditor();
}

void TVekControl::ResetAnswers()
{
    for (TTile& tile : tiles_) {
        if (&tile != draggedTile_)
            tile.Flight.EndDrag();
    }
    glidesEnd_ = 0;
    Invalidate();
}

// One editor moves from gap to gap, so that it is never destroyed inside its own key handler.
void TVekControl::OpenEditor(int gap)
{
    EnsureLayout();
    if (!IsTypedMode(Mode) || CycleChoices || gap < 0 || gap >= std::ssize(layout_.Gaps))
        return CloseEditor();
    StoreEditorText();
    TGapPos& place = layout_.Gaps[gap];
    place.CheckedWrong = false;
    currentGap_ = gap;
    if (SpeechInput)
        SetActiveMicro(gap);

    QPalette colors = editor_->palette();
    colors.setColor(QPalette::Base, Qt::white);
    colors.setColor(QPalette::Text, ToQColor(GetSchemeColor(SchemeColor::AnswerText)));
    editor_->setPalette(colors);
    editor_->setFont(ToQFont(Font()));
    editor_->SetKeyboardLanguage(Language());
    SetEditorText(place.Entry);

    using enum LayoutMetric;
    const TRect frame = place.Rect.Offset(0, SlotLift);
    editor_->setGeometry(
        ToQRect({frame.Left + GetLayoutMetric(GapEditLeft), frame.Top + GetLayoutMetric(GapEditTop),
                 frame.Right - GetLayoutMetric(GapEditRight), frame.Bottom - GetLayoutMetric(GapEditBottom)}));
    editor_->show();
    // A click on an icon or a word must not take the keyboard from the editor.
    setFocusProxy(editor_);
    editor_->setFocus();
    Invalidate();
}

// The limit is for typing: a solution or a spoken alternative may be longer.
void TVekControl::SetEditorText(const QString& text)
{
    const int length = layout_.Gaps[currentGap_].Length;
    editor_->setMaxLength(std::max(length == 1 ? 2 : std::max(length, 3), int(text.size())));
    editor_->setText(text);
}

void TVekControl::StoreEditorText()
{
    if (currentGap_ == NoItem)
        return;
    layout_.Gaps[currentGap_].Entry = editor_->text();
    layout_.Gaps[currentGap_].Visited = true;
    lastGap_ = currentGap_;
}

void TVekControl::CloseEditor()
{
    if (currentGap_ == NoItem)
        return;
    StoreEditorText();
    currentGap_ = NoItem;
    setFocusProxy(nullptr);
    if (editor_->hasFocus())
        setFocus();
    editor_->hide();
    Invalidate();
}

void TVekControl::StepGap(bool backwards)
{
    const int count = int(Layout().Gaps.size());
    if (count > 0)
        OpenEditor(backwards ? (std::max(currentGap_, 0) + count - 1) % count : (currentGap_ + 1) % count);
}

void TVekControl::SelectItem(int index, TItemState state)
{
    selectedItem_ = index >= 0 && index < std::ssize(Layout().Items) ? index : NoItem;
    itemState_ = state;
    itemTicks_ = 0;
    state == TItemState::None ? itemTimer_.stop() : itemTimer_.start();
    Invalidate();
}

void TVekControl::HandleMessage(TMessage& message)
{
    const bool backwards = message.Param() & StepBackwards;
    switch (message.Id<AppMessage>()) {
    case AppMessage::StepGap:
        return StepGap(backwards);
    case AppMessage::StepMicro:
        return StepMicro(backwards);
    case AppMessage::SelectFirstMicro:
        return SetActiveMicro(0);
    case AppMessage::EditFirstGap:
        return OpenEditor(0);
    case AppMessage::StopActivity:
        return HideErrorExplanation();
    default:
        return TBaseExerciseControl::HandleMessage(message);
    }
}

bool TVekControl::event(QEvent* event)
{
    if (event->type() != QEvent::KeyPress || layout_.Micros.empty() || State().Has(ControlState::Disabled))
        return TBaseExerciseControl::event(event);
    const auto& press = static_cast<QKeyEvent&>(*event);
    if (!IsSteppingKey(press))
        return TBaseExerciseControl::event(event);
    SendToForm(AppMessage::UserInput);
    StepMicro(press.modifiers().testFlag(Qt::ShiftModifier));
    return true;
}

QString TVekControl::EditorText() const
{
    return editor_->text();
}

TPoint TVekControl::EntryOrigin(const TGapPos& gap) const
{
    return gap.Rect.TopLeft() + TPoint{GetLayoutMetric(LayoutMetric::GapEditLeft), SlotLift};
}
