#include "base/CommandLine.h"

#include "platform/core/StringList.h"
#include "platform/core/Text.h"

#include <QCoreApplication>

#include <algorithm>

namespace {

constexpr QChar Quote = u'"';

// What follows the switch character and the name, when the parameter starts with them.
std::optional<QString> TextAfterSwitch(const QString& parameter, const QString& name, const TSwitchSyntax& syntax)
{
    if (parameter.isEmpty() || !(syntax.Chars.isEmpty() || syntax.Chars.contains(parameter.front())))
        return std::nullopt;
    const QString given = parameter.mid(1, name.size());
    if (syntax.IgnoreCase ? !SameText(given, name) : given != name)
        return std::nullopt;
    return parameter.mid(1 + name.size());
}

QString Unquoted(const QString& value)
{
    qsizetype position = 0;
    return value.startsWith(Quote) ? ExtractQuotedStr(value, position) : value;
}

} // namespace

QStringList ParseCmdLine(const QString& line)
{
    QStringList parameters{QString()};
    bool quoted = false;
    for (const QChar c : line) {
        if (c == Quote)
            quoted = !quoted;
        else if (quoted || c > u' ')
            parameters.back() += c;
        else
            parameters << QString();
    }
    parameters.removeAll(QString());
    return parameters;
}

QStringList CmdLineParams()
{
    return QCoreApplication::arguments().mid(1);
}

bool FindCmdLineSwitchEx(const QString& name, const QStringList& parameters, const TSwitchSyntax& syntax)
{
    return std::ranges::any_of(parameters, [&](const QString& parameter) {
        const auto rest = TextAfterSwitch(parameter, name, syntax);
        return rest && rest->isEmpty();
    });
}

std::optional<QString> GetCmdLineSwitchValue(const QString& name, const QStringList& parameters,
                                             const TSwitchSyntax& syntax)
{
    for (const QString& parameter : parameters) {
        if (const auto value = TextAfterSwitch(parameter, name + u'=', syntax))
            return Unquoted(*value);
    }
    return std::nullopt;
}
