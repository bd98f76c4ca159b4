#include "platform/core/Format.h"

#include "platform/core/Exceptions.h"
#include "platform/core/Numbers.h"
#include "platform/core/Text.h"

#include <QLocale>

#include <algorithm>
#include <optional>

namespace {

constexpr int LargestField = 4096;
constexpr int DefaultDecimals = 2;
constexpr int DefaultDigits = 15;

class TFormatter
{
public:
    TFormatter(const QString& format, std::span<const TFormatArgument> arguments)
        : format_(format), arguments_(arguments)
    {}

    QString Run()
    {
        QString result;
        while (position_ < format_.size()) {
            if (!Accept(u'%'))
                result += format_[position_++];
            else if (Accept(u'%'))
                result += u'%';
            else if (position_ < format_.size())
                result += ReadField();
        }
        return result;
    }

private:
    using Kind = TFormatArgument::Kind;

    [[noreturn]] void Refuse() const
    {
        throw EConvertError("Format '" + format_ + "' invalid or incompatible with argument");
    }

    bool Accept(QChar c)
    {
        const bool found = position_ < format_.size() && format_[position_] == c;
        position_ += found;
        return found;
    }

    const TFormatArgument& NextArgument(Kind kind)
    {
        if (next_ >= arguments_.size())
            throw EConvertError("No argument for format '" + format_ + "'");
        if (arguments_[next_].Type != kind)
            Refuse();
        return arguments_[next_++];
    }

    std::optional<int> ReadNumber()
    {
        if (Accept(u'*'))
            return int(std::clamp<std::int64_t>(NextArgument(Kind::Integer).Integer, 0, LargestField));
        std::optional<int> number;
        while (position_ < format_.size() && format_[position_] >= u'0' && format_[position_] <= u'9') {
            number = number.value_or(0) * 10 + format_[position_++].digitValue();
            if (*number > LargestField)
                Refuse();
        }
        return number;
    }

    QString ReadField()
    {
        std::optional<int> width = ReadNumber();
        if (Accept(u':'))
            next_ = std::exchange(width, std::nullopt).value_or(0);
        const bool alignLeft = !width && Accept(u'-');
        if (!width)
            width = ReadNumber();
        const int precision = Accept(u'.') ? ReadNumber().value_or(0) : -1;
        if (position_ == format_.size())
            Refuse();
        const QString text = Convert(format_[position_++].toLower().unicode(), precision);
        return alignLeft ? text.leftJustified(width.value_or(0)) : text.rightJustified(width.value_or(0));
    }

    QString Unsigned(int base, int digits)
    {
        const TFormatArgument& argument = NextArgument(Kind::Integer);
        const quint64 bits = argument.IsWide ? quint64(argument.Integer) : quint32(argument.Integer);
        return QString::number(bits, base).toUpper().rightJustified(digits, u'0');
    }

    QString Signed(int digits)
    {
        QString text = QString::number(NextArgument(Kind::Integer).Integer);
        const bool negative = text.startsWith(u'-');
        return text.insert(negative, QString(std::max<qsizetype>(0, digits + negative - text.size()), u'0'));
    }

    // A negative precision is one that was not given.
    QString Convert(char16_t type, int precision)
    {
        const int decimals = precision < 0 ? DefaultDecimals : precision;
        const int digits = precision < 1 ? DefaultDigits : precision;
        switch (type) {
        case u'd':
            return Signed(precision);
        case u'u':
            return Unsigned(10, precision);
        case u'x':
            return Unsigned(16, precision);
        case u'e':
            return QString::number(NextArgument(Kind::Real).Real, 'E', digits - 1);
        case u'f':
            return QString::number(NextArgument(Kind::Real).Real, 'f', decimals);
        case u'g':
            return FloatToStr(NextArgument(Kind::Real).Real, digits);
        case u'n':
            return QLocale(QLocale::English).toString(NextArgument(Kind::Real).Real, 'f', decimals);
        case u's':
            return NextArgument(Kind::Text).Text.left(precision);
        default:
            Refuse();
        }
    }

    const QString& format_;
    std::span<const TFormatArgument> arguments_;
    qsizetype position_ = 0;
    std::size_t next_ = 0;
};

} // namespace

TFormatArgument::TFormatArgument(std::string_view text) : Text(AnsiToWide(text)) {}

QString FormatList(const QString& format, std::span<const TFormatArgument> arguments)
{
    return TFormatter(format, arguments).Run();
}
