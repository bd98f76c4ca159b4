// The states of the frame's state machine. Profiles store these numbers.
#pragma once

#include <cstdint>
#include <string_view>

enum TApplicationState : std::uint8_t
{
    asNone = 0,
    asRecognizer = 1,
    asSetup = 2,
    asFolder = 3,
    asDialog = 4,
    asExercise = 5,
    asClose = 6,
    asResults = 7,
    asLogin = 8,
    asInitialize = 9,
    asAbort = 10,
    asSelection = 11,
    asConnect = 12,
    asWordFolder = 13,
    asWordBrowse = 14,
    asWordTranslation = 15,
    asWordDictation = 16,
    asWordMemorize = 17,
    asQuery = 18,
    asTrainer = 19,
    asConversation = 20
};

// The state shows a course screen.
constexpr bool IsScreenState(TApplicationState state)
{
    return state == asFolder || state == asDialog || state == asExercise || state == asResults ||
           (state >= asWordFolder && state <= asConversation);
}

// The learner works through the cards of a compartment.
constexpr bool IsWordListState(TApplicationState state)
{
    return state == asWordTranslation || state == asWordDictation || state == asWordMemorize;
}

// "asRecognizer", for check points, and "Splash", for messages. Both are empty for a number that is no state.
std::string_view StateIdentifier(TApplicationState state);
std::string_view StateDisplayName(TApplicationState state);
