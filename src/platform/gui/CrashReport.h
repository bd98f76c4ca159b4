// Writes a stack trace to standard error when the program dies of a fatal signal.
#pragma once

void InstallCrashReport();
