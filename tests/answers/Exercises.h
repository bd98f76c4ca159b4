// Exercises for the tests, written in UTF-8.
#pragma once

#include "answers/ExerciseData.h"
#include "platform/core/Text.h"

#include <QStringList>

inline std::string Narrow(std::string_view utf8)
{
    return NarrowTypedText(Utf8Decode(utf8));
}

inline std::string Utf8(std::string_view narrow)
{
    return Utf8Encode(AnsiToWide(narrow));
}

inline TExerciseData ParseForChecking(std::string_view text, TLanguage language = LANG_ENGLISH)
{
    TMDataField reader(language);
    reader.SetTextFormat(true);
    return reader.Parse(Narrow(text));
}

// An exercise with the one sentence "#01". "|" parts the wordings, "~" the parts of an answer and "&" the answers;
// an answer that starts with "FID=" is a known wrong one. "^" stands for the strict marker.
inline std::string ExerciseText(std::string_view answers)
{
    QStringList written;
    for (const QString& answer : Utf8Decode(answers).split('&')) {
        const QString fid = answer.contains('=') ? "/FID=" + answer.section('=', 0, 0) : "";
        QString parts = answer.section('=', -1).replace('\\', R"(\\)").replace('"', R"(\")").replace('^', '\x04');
        written << "{ " + fid + R"( {")" + parts.replace('|', R"(" ")").replace('~', R"("} {")") + R"("} })";
    }
    return Utf8Encode(QString("{ /EXTYPE=4 { { /ID=#01 " + written.join(' ') + " } } }"));
}
