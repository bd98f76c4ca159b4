#include "answers/AnswerCheck.h"
#include "base/VekClasses.h"
#include "report/Report.h"

#include <algorithm>
#include <numeric>
#include <utility>

namespace {

int Levenshtein(std::string_view a, std::string_view b)
{
    std::vector<int> row(b.size() + 1);
    std::iota(row.begin(), row.end(), 0);
    for (const char c : a) {
        int diagonal = row[0]++;
        for (std::size_t j = 0; j < b.size(); ++j)
            diagonal = std::exchange(row[j + 1], std::min({diagonal + (c != b[j]), row[j] + 1, row[j + 1] + 1}));
    }
    return row.back();
}

// Each part is one or more quoted wordings.
TExerciseData ReadAnswer(const std::vector<std::string>& parts)
{
    std::string text = "{ /EXTYPE=4 { { /ID=a {";
    for (const std::string& part : parts)
        text += "{" + part + "}";
    TMDataField reader(LANG_FRENCH);
    reader.SetTextFormat(true);
    return reader.Parse(text + "} } }");
}

TSentenceErrorInfo Check(const TExerciseData& data, const std::string& typed)
{
    return CheckSentences({{"a", typed}}, data.Sentences, EvaluationOptions).at(0);
}

double SecondsToCheck(const std::vector<std::string>& parts, const std::string& typed)
{
    const TExerciseData data = ReadAnswer(parts);
    return MeasureSeconds([&] { benchmark::DoNotOptimize(Check(data, typed)); });
}

std::string Quoted(const std::string& text)
{
    return '"' + text + '"';
}

std::string Repeated(const std::string& text, int times)
{
    std::string all;
    while (times-- > 0)
        all += text;
    return all;
}

} // namespace

int main()
{
    const std::string answer = "Yesterday my brother and I went to the station to meet our old friends.";
    const std::string typed = "Yesterday my brother and I went to the staton to meet our old friends.";
    const double ordinary = SecondsToCheck({Quoted(answer)}, typed);
    ReportAtMost("14 words, one error / Levenshtein", ordinary,
                 MeasureSeconds([&] { benchmark::DoNotOptimize(Levenshtein(answer, typed)); }), 20);

    const auto reportWorst = [&](const std::string& name, const std::vector<std::string>& parts,
                                 const std::string& text) {
        ReportAtMost(name + " / 14 words", SecondsToCheck(parts, text), ordinary, 2000);
    };
    const std::string french = "je ne le lui ai pas dit et il ne me le dit pas si tu ne le lis pas de la vie ou de ";
    reportWorst("26 short words, last wrong", {Quoted(french + "mai")}, french + "zzzz");
    reportWorst("85 like words, out of order", {Quoted(Repeated("le la de ", 28))}, Repeated("de la le ", 28) + "le");
    reportWorst("128 letters, 256 expected", {128, Quoted("a b")}, Repeated("b ", 128));
    reportWorst("128 letters, 255 wordings", {Repeated(Quoted("a"), 128), Repeated(Quoted("[a]"), 127)},
                Repeated("a ", 128));
    reportWorst("128 letters, nested parts", {64, Quoted("[a [a [a]]]") + Quoted("b")}, Repeated("a a b a ", 32));
    reportWorst("right, behind a misleading start",
                {Quoted("[" + Repeated("a ", 120) + "b]"), Quoted(Repeated("a ", 127))}, Repeated("a ", 127));
    reportWorst("words that join up", {Quoted(Repeated("aaaa ", 50)), Quoted(std::string(255, 'a'))},
                Repeated("a ", 128));

    // Each word stands for each other one at one wrong letter, so the search runs out long before its end.
    const auto reportReversed = [&](int words, const std::string& name, const std::string& firstLa,
                                    const std::string& behind, const std::string& answerBehind = "") {
        const std::vector<std::string> parts = {Quoted(Repeated("le la les lu li ", words / 5) + answerBehind)};
        const std::string typed =
            "li lu les " + firstLa + " le " + Repeated("li lu les la le ", words / 5 - 1) + behind;
        const TSentenceErrorInfo result = Check(ReadAnswer(parts), typed);
        reportWorst(std::to_string(words) + " like words reversed" + name + ": " +
                        std::string(CategoryName(result.Category)) + " " +
                        std::to_string(result.Count(ErrorKind::BadPosition)),
                    parts, typed);
    };
    for (const int words : {15, 25, 50})
        reportReversed(words, "", "la", "");
    reportReversed(50, ", one misspelt", "lx", "");
    reportReversed(50, ", one extra", "la", "zzz");
    reportReversed(50, ", one more misspelt in two", "la", "lex le", "lelle");
    return BenchmarkExitCode();
}
