#include "Speech.h"

#include "platform/core/Exceptions.h"
#include "platform/core/Files.h"
#include "platform/core/Format.h"
#include "support/speech/SpeechData.h"

#include <QDir>
#include <QMap>
#include <QRegularExpression>

#include <set>

namespace {

// Debian's pronouncing dictionary of the acoustic model: "word PHONES", alternatives as "word(2) PHONES".
constexpr char Pronunciations[] = "/usr/share/pocketsphinx/model/en-us/cmudict-en-us.dict";

// The words as the texts spell them, since the dictionary tells case apart.
std::set<QString> WordsOfTheTexts(const QString& source)
{
    std::set<QString> words;
    static const QRegularExpression word("[A-Za-z]+(?:'[A-Za-z]+)?");
    for (const QFileInfo& file : QDir(source).entryInfoList({"*.txt"}, QDir::Files)) {
        const QString text = QString::fromStdString(ReadFileBytes(file.filePath()));
        for (auto match = word.globalMatch(text); match.hasNext();)
            words.insert(match.next().captured());
    }
    return words;
}

QMap<QString, QStringList> ReadPronunciations(const QString& path)
{
    QMap<QString, QStringList> pronunciations;
    static const QRegularExpression alternative("\\(\\d+\\)$");
    for (const QString& line : QString::fromStdString(ReadFileBytes(path)).split('\n')) {
        const qsizetype blank = line.indexOf(' ');
        if (blank <= 0 || line.startsWith('#'))
            continue;
        QString word = line.left(blank);
        word.remove(alternative);
        pronunciations[word] << line.mid(blank + 1).trimmed();
    }
    return pronunciations;
}

std::string UserDictionary(const QString& sample)
{
    QString dictionary = QString::fromStdString(ReadFileBytes(sample + "/speech/dictionary.txt"));
    const QMap<QString, QStringList> pronunciations = SamplePronunciations(sample);
    std::set<QString> words = WordsOfTheTexts(sample + "/source");
    // The course's own words, such as the activator of voice commands, also as they begin a sentence.
    for (const QString& word : ReadPronunciations(sample + "/speech/words.txt").keys())
        words.insert({word, word.front().toUpper() + word.mid(1)});
    for (const QString& word : words) {
        for (const QString& pronunciation : pronunciations.value(word.toLower()))
            dictionary += word + ' ' + pronunciation + '\n';
    }
    return dictionary.toStdString();
}

} // namespace

QMap<QString, QStringList> SamplePronunciations(const QString& sample)
{
    QMap<QString, QStringList> pronunciations = ReadPronunciations(Pronunciations);
    pronunciations.insert(ReadPronunciations(sample + "/speech/words.txt"));
    return pronunciations;
}

void AddSpeechData(const QString& sample, const QString& output, TContainerWriter& container)
{
    const QString model = output + "/speech/MODEL.TAR";
    if (!QFileInfo::exists(model))
        throw Exception(Format("The acoustic model %s is missing", model));
    AddSpeechFiles(container, sample + "/speech", model, UserDictionary(sample));
}
