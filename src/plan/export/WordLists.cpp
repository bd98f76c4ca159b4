#include "plan/export/WordLists.h"

#include "coursedata/dictionary/DictIF2.h"
#include "coursedata/dictionary/DictUtils.h"
#include "plan/model/SagiPlan.h"
#include "platform/core/Format.h"
#include "platform/core/StringList.h"

namespace {

std::string JsonString(const QString& text)
{
    QString json = "\"";
    for (const QChar unit : text) {
        if (unit == u'"' || unit == u'\\')
            json += u'\\', json += unit;
        else if (unit == u'\n')
            json += "\\n";
        else if (unit == u'\r')
            json += "\\r";
        else if (unit == u'\t')
            json += "\\t";
        else if (unit.unicode() < 0x20)
            json += Format("\\u%.4x", int(unit.unicode()));
        else
            json += unit;
    }
    return (json + u'"').toStdString();
}

class TJsonLines
{
public:
    void Line(int tabs, const std::string& content) { text_ += std::string(tabs, '\t') + content + "\n"; }
    // Every key, also one whose value follows on the next lines, ends in a colon and a blank.
    void Key(int tabs, const char* key, const std::string& value = {}, bool comma = false)
    {
        Line(tabs, Format("\"%s\": ", key).toStdString() + value + (comma ? "," : ""));
    }
    std::string Text() const { return text_; }

private:
    std::string text_;
};

} // namespace

QString WithoutBraces(QString text)
{
    return text.replace(u'{', u'\'').replace(u'}', u'\'');
}

std::string BuildWordListJson(const QString& title, const QString& languageCode,
                              const std::vector<TWordListEntry>& words)
{
    TJsonLines json;
    json.Line(0, "{");
    json.Key(1, "title", JsonString(title), true);
    json.Key(1, "language", JsonString(languageCode), true);
    json.Key(1, "list");
    json.Line(2, "[");
    for (std::size_t i = 0; i < words.size(); ++i) {
        const TWordListEntry& word = words[i];
        json.Line(3, "{");
        json.Key(4, "id", std::to_string(word.ID), true);
        json.Key(4, "word", JsonString(word.Word), true);
        json.Key(4, "translation", JsonString(word.Translation), true);
        json.Key(4, "sentences");
        json.Line(5, "[");
        for (std::size_t s = 0; s < word.Sentences.size(); ++s) {
            json.Line(6, "{");
            json.Key(7, "course", JsonString(word.Sentences[s].first), true);
            json.Key(7, "translation", JsonString(word.Sentences[s].second), false);
            json.Line(6, s + 1 < word.Sentences.size() ? "}," : "}");
        }
        json.Line(5, "]");
        json.Line(3, i + 1 < words.size() ? "}," : "}");
    }
    json.Line(2, "]");
    json.Line(0, "}");
    return json.Text();
}

std::vector<std::pair<QString, QString>> PairSentenceLines(const QString& sentences, const QString& translations)
{
    // An empty line keeps its place, so that the lines after it keep their translations.
    const QStringList own = SplitLines(sentences);
    const QStringList translated = SplitLines(translations);
    std::vector<std::pair<QString, QString>> pairs;
    for (qsizetype line = 0; line < std::min(own.size(), translated.size()); ++line)
        pairs.emplace_back(own[line].trimmed(), translated[line].trimmed());
    return pairs;
}

std::vector<TWordListEntry> CollectWordListEntries(const TPlanNode& folder)
{
    const TDictionaryInterface& dictionary = DictionaryInterface();
    std::vector<TWordListEntry> words;
    for (const TPlanNode* node : folder.Children()) {
        if (node->Kind() != inWord)
            continue;
        TWordListEntry& word = words.emplace_back();
        word.ID = node->ID();
        word.Word = TSagiPlan::GetNodeCaption(node);
        const std::optional<TTranslations> translations = dictionary.GetTranslations(node->ID());
        if (!translations)
            continue;
        word.Translation = WithoutBraces(FormatTranslationText(*translations));
        word.Sentences = PairSentenceLines(dictionary.GetSentence(node->ID()), translations->Sentences);
    }
    return words;
}
