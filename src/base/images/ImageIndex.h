// The places in the image lists that the program refers to.
#pragma once

// In TImageModule::ExerciseImageList. Plain integers, because plan nodes store them.
namespace ExerciseImage {
enum : int
{
    OpenFolder = 0,
    ClosedFolder = 1,
    EmptyLeaf = 2,
    DragDrop = 3,
    FillGap = 4,
    MultipleChoice = 5,
    Sentence = 6,
    ScrambledWord = 7,
    ScrambledTable = 8,
    SentenceTraining = 9,
    PictureChoice = 10,
    Speech = 11,
    Info = 12,
    Dialog = 13,
    RedFlag = 14,
    ItemRecognition = 15,
    Property = 16,
    Dictionary = 17,
    Blank = 18,
    TestItem = 22,
    TestExercise = 23,
    Reset = 24,
    Sagi = 25,
    Listen = 26,
    Recognition = 27,
    SpeechMicrophone = 28,
    PopupMenu = 29,
    Profile = 30,
    GrayFlag = 31,
    DeleteItem = 32,
    TestExerciseDone = 33,
    InsertItem = 34,
    BrokenLink = 44,
    OkCheck = 47,
    Cut = 51,
    Copy = 52,
    Paste = 53,
    Save = 56,
    Undo = 57,
    Redo = 58,
    Print = 59,
    Up = 60,
    Down = 61,
    SagiExercise = 71,
    OpenGreenFolder = 72,
    ClosedGreenFolder = 73,
    LinkOverlay = 74,
    Video = 76,
    UnitText = 78,
    FirstFlag = 79,
    OpenBlueFolder = 98,
    ClosedBlueFolder = 99,
    MarkText = 100,
    MorvaneWord = 101,
    MorvaneGroup = 102,
    OpenGrayFolder = 104,
    ClosedGrayFolder = 105,
    Microphone = 106,
    Speaker = 107,
    ScoreBlank = 108,
    ScorePoor = 109,
    ScoreFair = 110,
    ScoreGood = 111,
    SentenceExercise = 112,
    Bookmark = 113,
    BookmarkEmpty = 114,
    BookmarkOutline = 115,
    BookmarkAdd = 116,
    BookmarkDelete = 117,
    Graph = 118,
    SaveItem = 119,
    LoadItem = 120,
    ScoreMuted = 121,
    Word = 122,
    IndexCardBox = 123,
    MicrophoneAndSpeaker = 124,
    SortWords = 125,
    WordsReview = 126,
    WordCommand = 127,
    WordInsert = 128,
    ExamClock = 129,
    PrintContent = 130,
    Find = 131,
    SpeakerSymbol = 132,
    IndexCardBoxCommand = 133,
    AudioPlayer = 134,
    Extro = 135,
    Conversation = 138,
    ClassicWord = 146,

    // The disabled form of image i is image DisabledOffset + i.
    DisabledOffset = 147,
};
} // namespace ExerciseImage

// In TImageModule::StateImageList.
namespace StateImage {
enum : int
{
    Lock = 20,
    Suggestion = 21,
};
} // namespace StateImage

// In TImageModule::ToolImageList14.
namespace ToolImage {
enum : int
{
    HelpVideo,
    HelpText,
    FullView,
    CompactView,
};
} // namespace ToolImage

// In TImageModule::MenuImageList.
namespace MenuImage {
enum : int
{
    AudioPlayer,
    Booklet,
    Note,
    Reset,
};
} // namespace MenuImage

// The image of a course's exercise type. An unknown type gets the empty leaf.
constexpr int KindImageIndex(int exerciseType)
{
    using namespace ExerciseImage;
    constexpr int typeMask = 127;
    constexpr int images[] = {EmptyLeaf,     DragDrop,        FillGap,          MultipleChoice, Sentence,
                              ScrambledWord, ScrambledTable,  SentenceTraining, PictureChoice,  Speech,
                              Info,          ItemRecognition, MarkText,         Extro,          ItemRecognition};
    const int type = exerciseType & typeMask;
    return type < int(sizeof images / sizeof *images) ? images[type] : EmptyLeaf;
}
