#include "widgets/services/Help.h"

#include "base/program/AppTexts.h"
#include "base/program/CourseSettings.h"
#include "coursedata/course/PrjIF.h"
#include "coursedata/course/TextIF.h"
#include "platform/core/Format.h"
#include "platform/core/MessageBox.h"
#include "platform/core/Paths.h"
#include "platform/core/Text.h"
#include "widgets/services/Documents.h"

#include <QUrl>

namespace {

bool HasExtension(const QString& name, const QString& extension)
{
    return SameText(ExtractFileExt(name), extension);
}

void ShowHtmlHelpTopic(const QString& fileName, const QString& topic)
{
    if (FileExists(fileName))
        OpenDocument(fileName);
    else
        ShowError(Format("File %s does not exist!\rTopic: %s", fileName, topic), "Help");
}

void ShowHelpPage(const QString& fileName, const QString& topic)
{
    QUrl page = QUrl::fromUserInput(ResolvePath(fileName), CourseFolder(), QUrl::AssumeLocalFile);
    if (!topic.isEmpty())
        page.setFragment(topic);
    ShowURL(page.toString());
}

} // namespace

QString GetLocalizedHelpPath()
{
    const QString placeholder = "_%s.";
    const QString& pattern = Settings().HelpFilePattern;
    const qsizetype position = pattern.lastIndexOf(placeholder);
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

void OpenHelpFile(const QString& fileName, const QString& topic)
{
    if (HasExtension(topic, ".EXE"))
        StartCourseProgram("Guided Tour/Demo.exe");
    else if (HasExtension(topic, ".SWF"))
        StartCourseProgram("Guided Tour/SWFLaunch.exe", {topic});
    else if (HasExtension(fileName, ".CHM"))
        ShowHtmlHelpTopic(fileName, topic);
    else if (HasExtension(fileName, ".HTM"))
        ShowHelpPage(fileName, topic);
}

QString GetCopyrightText()
{
    const QString& text = ProjectInterface().GetCopyright();
    if (text == "*")
        return {};
    return text.isEmpty() ? GetAppText(AppMsgCopyrightNotice) : text;
}
