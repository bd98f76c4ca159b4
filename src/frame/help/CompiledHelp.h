// Compiled help files, shown in the help window through "chm:" addresses: "chm:/" and a topic's path in the file.
#pragma once

#include "platform/browser/WebView.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

struct chmFile;
struct chmUnitInfo;

class TCompiledHelpFile
{
public:
    // Throws EStreamError when the file cannot be read as compiled help.
    explicit TCompiledHelpFile(const QString& path);
    ~TCompiledHelpFile();

    const QString& Path() const { return path_; }
    // Nothing for a topic that the file lacks. Case does not matter.
    std::optional<std::string> Read(const QString& topic) const;
    bool Has(const QString& topic) const;
    // The topic that the file opens with, without its leading slash.
    QString DefaultTopic() const;
    // As the file's author named it; empty when they did not.
    QString Title() const;

private:
    bool Resolve(const QString& topic, chmUnitInfo& unit) const;
    std::optional<std::string> SystemRecord(std::uint16_t code) const;

    QString path_;
    chmFile* file_;
};

// Serves the file that ShowCompiledHelp opened last. Register before the first page.
void RegisterHelpProtocol();
std::optional<TWebResource> ServeHelpItem(const QUrl& url);
// The address of a topic in the help file, opening it when it is not the one open; nothing for a topic that the file
// lacks, or whose address the browser would ask for under another name. Throws EStreamError.
std::optional<QUrl> CompiledHelpAddress(const QString& path, const QString& topic);
// An address of the help's scheme that the open file has no page for; a link of one page to another may name one.
bool IsMissingHelpPage(const QUrl& url);
// The title of the file that CompiledHelpAddress opened last; empty before.
QString CompiledHelpTitle();
