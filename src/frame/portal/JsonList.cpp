#include "frame/portal/JsonList.h"

#include "base/BFMisc.h"

namespace {

enum class Token
{
    None,
    Open,
    Close,
    Colon,
    Comma,
    String
};

class TTokenizer
{
public:
    explicit TTokenizer(const QString& text) : text_(text) {}

    Token Next()
    {
        while (at_ < text_.size() && text_[at_].unicode() <= u' ')
            ++at_;
        if (at_ >= text_.size())
            return Token::None;
        switch (text_[at_].unicode()) {
        case u'{':
            return Consume(Token::Open);
        case u'}':
            return Consume(Token::Close);
        case u':':
            return Consume(Token::Colon);
        case u',':
            return Consume(Token::Comma);
        case u'"':
            ReadString();
            return Token::String;
        default:
            return Token::None; // numbers, true, false and null are not read
        }
    }

    const QString& Value() const { return value_; }

private:
    Token Consume(Token token)
    {
        ++at_;
        return token;
    }

    // A backslash takes the next character as it is, but for "\u", which stays in the value.
    void ReadString()
    {
        value_.clear();
        ++at_;
        while (at_ < text_.size() && text_[at_] != u'"') {
            if (text_[at_] == u'\\' && at_ + 1 < text_.size() && text_[at_ + 1] != u'u')
                ++at_;
            value_ += text_[at_++];
        }
        if (at_ < text_.size())
            ++at_;
    }

    const QString& text_;
    qsizetype at_ = 0;
    QString value_;
};

} // namespace

void TJsonList::Parse(const QString& text)
{
    pairs_.clear();
    text_ = text;
    TTokenizer tokens(text_);
    if (tokens.Next() != Token::Open)
        throw ETokenizerException();
    Token token = tokens.Next();
    if (token != Token::String)
        return;
    for (;;) {
        const QString key = tokens.Value();
        if (tokens.Next() != Token::Colon || tokens.Next() != Token::String)
            throw ETokenizerException();
        if (!key.isEmpty())
            pairs_[key] = tokens.Value();
        if (tokens.Next() != Token::Comma)
            return;
        if (tokens.Next() != Token::String)
            throw ETokenizerException();
    }
}

bool TJsonList::TKeyOrder::operator()(const QString& a, const QString& b) const
{
    return WideCompareInvariant(a, b) < 0;
}

QString TJsonList::GetValue(const QString& key) const
{
    const auto found = pairs_.find(key);
    return found == pairs_.end() ? QString() : found->second;
}

QString TJsonList::GetValueAt(int index) const
{
    if (index < 0 || index >= Count())
        throw EListError(QString("List index out of bounds (%1)").arg(index));
    return std::next(pairs_.begin(), index)->second;
}
