// What a learner can ask of a screen, by button or by voice, and the codes with which a screen ends.
// The commands are the IDs of the course's control table. In both, a number from 200 on is a child node's ID.
#pragma once

inline constexpr int FirstNodeID = 200;

enum class Command : int
{
    None = 0,
    Spacer = 1, // also the position label of the classic bar
    RepeatCommentTranslated = 101,
    Grammar = 102,
    GrammarSecondKind = 103, // for a grammar text with the option flags 1
    BuildFromQuery = 104,
    Close = 105,
    RepeatComment = 106,
    Up = 107,
    Print = 109,
    Home = 112,
    Previous = 113,
    Next = 114,
    PreviousTrack = 115,
    NextTrack = 116,
    RestartTraining = 117,
    RepeatTrack = 118,
    Help = 119,
    Solution = 120,
    Check = 121,
    Play = 122,
    Stop = 123,
    StartExam = 124,
    WordDictation = 125,
    Rewind = 126,
    HideText = 128,
    ShowText = 129,
    WebMagazine = 130,
    WordMemorize = 131,
    NextSentence = 132,
    PreviousSentence = 133,
    WordTranslation = 134,
    LookUpSentence = 135,
    FirstNode = 137,
    GrammarThirdKind = 138, // for a grammar text with the option flags 2
    ThumbnailModeOn = 140,
    Options = 146,
    Caption = 147,
    ThumbnailModeOff = 148,
    Position = 149,
    WordNotKnown = 150,
    WordKnown = 151,
    RedArrow = 152,
    ExamClockPicture = 156,
    ExamClock = 157,
    Label = 159,
    SolutionSpacer = 160,
    GrammarSpacer = 161
};

// The frame ends the program on any code below 200 that is not listed.
enum class ResultCode : int
{
    None = 0,
    BuildFromQuery = 104,
    Close = 105,
    Up = 107,
    Previous = 113,
    Next = 114,
    StartExam = 124,
    WordDictation = 125,
    WordMemorize = 131,
    WordTranslation = 134,
    FirstNode = 137,
    GoToTarget = 155 // the target node of the frame's state
};

// A command that leaves the screen ends it with its own number.
constexpr ResultCode ToResultCode(Command command)
{
    return ResultCode(command);
}

constexpr bool IsChildNode(Command command)
{
    return int(command) >= FirstNodeID;
}

constexpr bool IsChildNode(ResultCode code)
{
    return int(code) >= FirstNodeID;
}

// The items of a navigation bar that take their caption from the control table. The others show a picture or a
// caption of their own.
constexpr bool HasControlCaption(Command command)
{
    switch (command) {
    case Command::Close:
    case Command::Up:
    case Command::Home:
    case Command::Previous:
    case Command::Next:
    case Command::HideText:
    case Command::ShowText:
    case Command::ThumbnailModeOn:
    case Command::Caption:
    case Command::ThumbnailModeOff:
    case Command::Position:
    case Command::WordNotKnown:
    case Command::WordKnown:
        return false;
    default:
        return command >= Command::RepeatCommentTranslated && command <= Command::RedArrow;
    }
}
