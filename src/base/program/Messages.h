// The messages that frame, screens, controls, plan and recognizer post or send to each other,
// grouped by their receiver.
#pragma once

enum class AppMessage : int
{
    // To the frame
    Step = 0xBF01,
    ScreenClosed = 0xBF02,
    CoverScreen = 0xBF07, // non-zero places the cover, zero hides it
    CheckCalibration = 0xBF0A,
    RecognizerState = 0xB144,
    ScreenCommand = 0xB14C,   // with Command::Home, ThumbnailModeOn or ThumbnailModeOff
    ContentOverflow = 0xB1AF, // an exercise does not fit its control

    // To every form
    StopMedia = 0xB13D,
    SwitchLanguage = 0xB149, // non-zero shows the translation language
    TogglePictureMode = 0xB14E,

    // To a screen
    ModalResult = 0xBF03,
    ScreenPainted = 0xBF06, // after its first paint; the plan waits for it while printing
    UserInput = 0xB13E,
    LinkCommand = 0xB13F,
    LookUpWordAt = 0xB064,
    LookUpWord = 0xB13C,
    HideDictionary = 0xB065,
    IsDictionaryVisible = 0xB067,
    PlayTrack = 0xB066,
    RecognizeAgain = 0xB138,
    StartSentence = 0xB13B,
    ShowErrorBubble = 0xB145,
    HideErrorBubble = 0xB146,
    OpenGrammarDocument = 0xB148,

    // To an exercise control
    CancelInteraction = 0xB014,
    StepGap = 0xB071, // to the next one, or with StepBackwards to the previous one
    StepMicro = 0xB072,
    SelectFirstMicro = 0xB073,
    EditFirstGap = 0xB076,
    StopActivity = 0xB0C8,

    // To the plan
    FocusPlanTree = 0xBF04,

    // To the recognition panel and the calibration window, from themselves
    SelectionRequest = 0xBF08,
    WordNotify = 0xBF09,
    CalibrationDone = 0xBF0C,
    CalibrationPainted = 0xBF0E
};

// The parameter bit of StepGap and StepMicro.
inline constexpr int StepBackwards = 0x80;
