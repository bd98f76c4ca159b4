// The Player's mouse cursors, by their numbers in the cursor table.
#pragma once

#include <QCursor>

enum class ProgramCursor
{
    Speaker = 1,
    Microphone = 3,
    HandOpen = 17,
    HandClosed = 18,
    Reference = 20,
    Sagi = 21,
    Toggle = 26,
    Static = 27,
    Link = 28,
    Hand = 8000,
};

// The arrow for a number that is not in the table.
QCursor GetProgramCursor(ProgramCursor cursor);
