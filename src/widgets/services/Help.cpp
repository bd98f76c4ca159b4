#include "widgets/services/Help.h"

#include "base/program/AppTexts.h"
#include "base/program/CourseSettings.h"
#include "coursedata/course/PrjIF.h"
#include "coursedata/course/TextIF.h"
#include "platform/core/Format.h"
#include "platform/core/Paths.h"

QString GetLocalizedHelpPath()
{
    const QString placeholder = "_%s.";
    const QString& pattern = Settings().HelpFilePattern;
    const qsizetype position = pattern.indexOf(placeholder);
    if (position < 0)
        return pattern;

    const auto filledWith = [&](const QString& text) {
        return QString(pattern).replace(position, placeholder.size(), text);
    };
    const QString neutral = filledWith(".");
    const QString localized =
        filledWith(Format("_%s.", LanguageShortCode(ProjectInterface().GetTranslationLanguage())));
    for (const QString& path : {localized, neutral})
        if (FileExists(path))
            return path;
    return ExtractFilePath(neutral) + "Help" + ExtractFileExt(neutral);
}

QString GetCopyrightText()
{
    const QString& text = ProjectInterface().GetCopyright();
    if (text == "*")
        return {};
    return text.isEmpty() ? GetAppText(AppMsgCopyrightNotice) : text;
}
