// Diagnostic lines for course authors. This decides which lines count; a sink, which the frame's log window or a
// test installs, shows them.
#pragma once

#include <QString>

#include <cstdint>
#include <functional>
#include <vector>

// The values are the indexes of the log window's pictures.
enum class LogKind : std::uint8_t
{
    Warning,
    Error,
    Information,
    Question,
    Plain
};

enum class LogCategory : std::uint8_t
{
    General,
    Recognizer,
    PlanChanges
};

using TLogSink = std::function<void(const QString& text, std::int64_t data, LogKind kind)>;

// Call it on the main thread: lines from any other thread are dropped. An empty function removes the sink.
void SetLogSink(TLogSink sink);
void SetLogDisabled(bool disabled);
// An empty list lets every category through.
void SetLogCategories(std::vector<LogCategory> categories);

// Data stays with the line; a text ID, for instance.
void LogMessage(const QString& text, std::int64_t data, LogKind kind, LogCategory category = LogCategory::General);
