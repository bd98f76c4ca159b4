// The page of the setting "ExitPage", which a course shows as its farewell.
#pragma once

// Returns when the learner has closed it.
void ShowExitPage();
