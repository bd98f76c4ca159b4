// Which screen each state of the frame shows.
#pragma once

#include "base/program/ApplicationState.h"
#include "screens/base/VekForms.h"

// The screen for the state and the node, set up and ready to be shown. Where the state has no screen, or that cannot
// be made, it is one that says so and leads on.
TFormPtr<TVekForm> CreateScreen(TApplicationState state, TPlanNodeKey node, IScreenHost& host, QWidget* parent);
