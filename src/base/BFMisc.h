// General helpers for numbers and texts: conversions, cleaning by character sets, and cutting into tokens and words.
// Languages.h has those for language names and articles.
#pragma once

#include "base/CharClasses.h"
#include "base/Languages.h"

#include <QStringList>

#include <functional>
#include <span>
#include <string>
#include <vector>

constexpr std::uint32_t MakeLongHiLo(int high, int low)
{
    return std::uint32_t(high) << 16 | (std::uint32_t(low) & 0xFFFF);
}

constexpr const char* BoolToTrueFalse(bool value)
{
    return value ? "True" : "False";
}

bool TextIsTrue(QAnyStringView text);
// The number that the text starts with, or 0.
int ValIntDef0(const QString& text);
bool IsIntOrPercent(const QString& text);
// An integer as it stands, a percentage of the total, or 0. An empty text stands for the fallback.
int IntOrPercentOf(const QString& text, const QString& fallback, int total);
QString SecondsToClockText(int seconds);

QString TextOrEmptyMark(const QString& text);
const char* PluralSuffix(int count, bool yForm = false);
QString JoinNonEmptyComma(QStringList items);
// The items of a comma text, each followed by a blank, without those that start with "#", "<" or "@".
QString JoinLinesSkipMarked(const QString& text);
QString RemoveSuperscripts(QString text);

std::string CopyUntilCharSet(std::string_view text, const TCharSet& set);
void DeleteCharsInSet(std::string& text, const TCharSet& set);
// Without regard to case. Positions count from 1, and 0 is none.
int PosTextFrom(const QString& part, const QString& text, int start);
std::string UrlEscapeAll(std::string_view text);

// Linguistic order, the same in every locale: -1, 0 or 1. WideCompareText disregards case;
// for WideCompareInvariant only identical texts are equal.
int WideCompareText(QStringView a, QStringView b);
int WideCompareInvariant(QStringView a, QStringView b);
// Bytes that order texts as the comparisons do, for sorting many.
std::string CollationKey(QStringView text, Qt::CaseSensitivity sensitivity);

QString WideLowerFirstLetter(QString text);
QString WideUpperLastLetter(QString text);
bool WideHasLetterOrDigit(QStringView text);
bool WideHasOneLowerLetter(QStringView text);
bool WideHasAlphaNum(QStringView text);
bool IsStarWithPunctuation(QStringView text);

// These remove one mark.
QString WideStripLeadingPunct(const QString& word);
QString WideStripTrailingPunct(const QString& word);
// Shortens the runs of marks at both ends of a word, and takes off enclosing apostrophes.
void WideNormalizeWordPunct(QString& word);
// Takes off what cannot start or end a word.
QString WideCleanWord(const QString& word);
QString ReplaceTypographicQuotes(QString text);
QString WideToSafeFileName(QString text);

void WideKeepCharsInSet(QString& text, const TCharSet& set, bool keepEscaped = false);
void WideReplaceCharsInSet(QString& text, const TCharSet& set, QChar replacement);
void WideDeleteCharsInSet(QString& text, const TCharSet& set);
QString WideTrimLeftSet(const QString& text, const TCharSet& set);
QString WideTrimRightSet(const QString& text, const TCharSet& set);
QString WideTrimTrailingSpaces(const QString& text);
void WideStringsTrimRight(QStringList& lines);
QString WideUnderscoresToSpaces(QString text);
// Makes CR LF of every vertical tab and lone CR.
void PWideNormalizeLineBreaks(QString& text);

// Tokenisers, which move the view on. The first two return how many characters they skipped.
int PWideSkipUntil(QStringView& rest, const TCharSet& set);
int PWideSkipWhile(QStringView& rest, const TCharSet& set);
// With escapes, a backslash and the character behind it are read too.
QString PWideReadWhile(QStringView& rest, const TCharSet& set, bool escapes = false);
QString PWideReadUntil(QStringView& rest, const TCharSet& set);
std::string PCharReadUntil(std::string_view& rest, const TCharSet& set);

struct TPlacedWord
{
    QString Text;
    int X = 0;
    int Width = 0;
};
using TTextMeasure = std::function<int(const QString&)>;

// Cuts a text into words and runs of other marks. Without a measure their places are 0.
std::vector<TPlacedWord> WideSplitWordsWithPos(const QString& text, const TTextMeasure& width = {});
// The width without the marks that are never shown.
int MeasureTextPrefix(QString text, const TTextMeasure& width);
void DropTokensWithoutAlnum(std::vector<TPlacedWord>& tokens);
bool WideSameWords(const QString& a, const QString& b);

// Scales a recording to the target peak. Unless keepOffset, it is centred and faded in and out first.
void NormalizePcm16(std::span<std::int16_t> samples, int target, bool keepOffset = false);
int GetPcmDCOffset(std::span<const std::int16_t> samples);
