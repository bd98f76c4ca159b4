#include "support/speech/SpeechData.h"

#include "platform/core/Files.h"
#include "support/common/Process.h"
#include "support/sound/Signals.h"

#include <QFileInfo>
#include <QRegularExpression>

#include <stdexcept>

namespace {

const QString Recordings = "/usr/share/pocketsphinx/test/data/";
const QString Pronunciations = "/usr/share/pocketsphinx/model/en-us/cmudict-en-us.dict";

std::string Dictionary(const QStringList& words)
{
    const QString all = QString::fromStdString(ReadFileBytes(Pronunciations));
    std::string dictionary = ReadFileBytes(SPEECH_DATA_DIR "/dictionary.txt");
    for (const QString& word : words) {
        if (word.contains(' ')) {
            dictionary += (word + '\n').toStdString();
            continue;
        }
        const QRegularExpression line("^" + QRegularExpression::escape(word) + " (.+)$",
                                      QRegularExpression::MultilineOption);
        const QRegularExpressionMatch match = line.match(all);
        if (!match.hasMatch())
            throw std::runtime_error("No pronunciation for " + word.toStdString());
        dictionary += (word + ' ' + match.captured(1) + '\n').toStdString();
    }
    return dictionary;
}

} // namespace

TTableWriter SpeechDataNames(const std::vector<std::pair<QString, TCell>>& row)
{
    std::vector<Column> columns;
    for (const char* name : {"CONFIG", "CEPMEAN", "TRI_LIST", "TRI_MMF", "USERDICT"}) {
        columns.push_back(Column::String(name));
        columns.push_back(Column::String(QString(name) + "_COMPILED"));
    }
    columns.front().IsKey = true;
    TTableWriter names("HAPIDATA", columns);
    names.NamedRow(row);
    return names;
}

void AddSpeechFiles(TContainerWriter& container, const QString& folder, const QString& model,
                    const std::string& dictionary)
{
    container
        .Add(SpeechDataNames({{"CONFIG", "hapi.cfg"},
                              {"CONFIG_COMPILED", "HAPI.CFG"},
                              {"TRI_LIST", "phones.lst"},
                              {"TRI_LIST_COMPILED", "PHONES.LST"},
                              {"TRI_MMF", "model.mmf"},
                              {"TRI_MMF_COMPILED", "MODEL.TAR"},
                              {"USERDICT", "user.dic"},
                              {"USERDICT_COMPILED", "USER.DIC"}}))
        .Add("HAPI.CFG", ReadFileBytes(folder + "/config.txt"))
        .Add("PHONES.LST", ReadFileBytes(folder + "/phones.txt"))
        .Add("MODEL.TAR", ReadFileBytes(model))
        .Add("USER.DIC", dictionary);
}

TContainerWriter SpeechData(const QStringList& words)
{
    TContainerWriter data;
    AddSpeechFiles(data, SPEECH_DATA_DIR, SPEECH_MODEL, Dictionary(words));
    return data;
}

QStringList SampleWords()
{
    QStringList lines;
    for (const QString& line : QString::fromStdString(ReadFileBytes(SPEECH_DATA_DIR "/words.txt")).split('\n')) {
        if (line.isEmpty() || line.startsWith('#'))
            continue;
        lines << line << line.front().toUpper() + line.mid(1);
    }
    return lines;
}

QString TestRecordingWav(const QString& rawName, const TTempFolder& folder)
{
    return folder.Write(QString(rawName).replace('/', '_') + ".wav",
                        WavFile(SamplesOf(ReadFileBytes(Recordings + rawName)), 16000));
}

QString TestRecording(const QString& name)
{
    return Recordings + name;
}

QString SpokenSentence(const QString& text, const QString& folder, const QString& voice)
{
    // Never the last file again: the sound server may still be reading it.
    int number = 1;
    while (QFileInfo::exists(folder + QString("/spoken%1.wav").arg(number)))
        ++number;
    const QString path = folder + QString("/spoken%1.wav").arg(number);
    RunTool({"espeak-ng", "-v", voice, "-s", "140", "-w", path, text});
    return path;
}

QString SynthesizedSound(const QStringList& sound, const TTempFolder& folder, double before, double after)
{
    const QString path = folder.Path(sound.join('-') + ".wav");
    RunTool(QStringList{"sox", "-R", "-n", "-r", "22050", "-b", "16", "-c", "1", path, "synth", "1.5"} + sound +
            QStringList{"pad", QString::number(before), QString::number(after)});
    return path;
}
