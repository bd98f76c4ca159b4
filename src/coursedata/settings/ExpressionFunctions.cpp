// The standard functions of expressions: IF, the casts, and the mathematical and string functions.
// Parameters are checked when a function is evaluated, not when it is parsed.
#include "coursedata/settings/Expressions.h"

#include "platform/core/Format.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <optional>

using enum TExpressionType;

namespace {

class TFunction : public TExpression
{
public:
    TFunction(std::string name, TParameterList parameters) : name_(std::move(name)), parameters_(std::move(parameters))
    {}

protected:
    const TExpression& Parameter(std::size_t index) const { return *parameters_[index]; }
    void Require(bool valid) const
    {
        if (!valid)
            throw EExpression(Format("Invalid parameter to %s", name_));
    }

    std::string name_;
    TParameterList parameters_;
};

// A function that hands every reading to one of its parameters.
class TForwardingFunction : public TFunction
{
public:
    using TFunction::TFunction;

    std::string AsString() const override { return Target().AsString(); }
    double AsFloat() const override { return Target().AsFloat(); }
    int AsInteger() const override { return Target().AsInteger(); }
    bool AsBoolean() const override { return Target().AsBoolean(); }

protected:
    virtual const TExpression& Target() const = 0;
};

class TTypeCast : public TForwardingFunction
{
public:
    TTypeCast(std::string name, TParameterList parameters, TExpressionType type)
        : TForwardingFunction(std::move(name), std::move(parameters)), type_(type)
    {}

    TExpressionType ResultType() const override { return type_; }

private:
    const TExpression& Target() const override
    {
        Require(!parameters_.empty());
        return Parameter(0);
    }

    TExpressionType type_;
};

class TConditional : public TForwardingFunction
{
public:
    using TForwardingFunction::TForwardingFunction;

    TExpressionType ResultType() const override { return Target().ResultType(); }

private:
    const TExpression& Target() const override
    {
        if (!condition_) {
            if (parameters_.size() != 3 || Parameter(0).ResultType() != Boolean)
                throw EExpression("Invalid parameters to If");
            condition_ = Parameter(0).AsBoolean();
        }
        return Parameter(*condition_ ? 1 : 2);
    }

    // Both the type and the value depend on it, so working it out anew would double the time with each nesting.
    mutable std::optional<bool> condition_;
};

struct TMathFunction
{
    std::string_view Name;
    std::size_t ParameterCount;
    TExpressionType Type;
    long double (*Apply)(long double x, long double y);
};

using Real = long double;
constexpr TMathFunction MathFunctions[] = {
    {"TRUNC", 1, Integer, [](Real x, Real) { return std::trunc(x); }},
    {"ROUND", 1, Integer, [](Real x, Real) { return std::nearbyint(x); }},
    {"ABS", 1, Float, [](Real x, Real) { return std::abs(x); }},
    {"ARCTAN", 1, Float, [](Real x, Real) { return std::atan(x); }},
    {"COS", 1, Float, [](Real x, Real) { return std::cos(x); }},
    {"EXP", 1, Float, [](Real x, Real) { return std::exp(x); }},
    {"FRAC", 1, Float, [](Real x, Real) { return x - std::trunc(x); }},
    {"INT", 1, Float, [](Real x, Real) { return std::trunc(x); }},
    {"LN", 1, Float, [](Real x, Real) { return std::log(x); }},
    {"PI", 0, Float, [](Real, Real) { return std::numbers::pi_v<Real>; }},
    {"SIN", 1, Float, [](Real x, Real) { return std::sin(x); }},
    {"SQR", 1, Float, [](Real x, Real) { return x * x; }},
    {"SQRT", 1, Float, [](Real x, Real) { return std::sqrt(x); }},
    {"POWER", 2, Float, [](Real x, Real y) { return Real(CheckedPower(double(x), double(y))); }},
};

class TMathExpression : public TFunction
{
public:
    TMathExpression(const TMathFunction& function, TParameterList parameters)
        : TFunction(std::string(function.Name), std::move(parameters)), function_(function)
    {}

    TExpressionType ResultType() const override { return function_.Type; }
    double AsFloat() const override { return function_.Type == Float ? Apply() : AsInteger(); }
    int AsInteger() const override
    {
        if (function_.Type == Integer) {
            const double value = Apply();
            if (std::abs(value) >= double(INT64_MAX))
                throw EMathError("Invalid floating point operation");
            return int(std::int64_t(value));
        }
        if (name_ != "ABS")
            return TExpression::AsInteger();
        CheckParameters();
        return int(std::abs(std::int64_t(Parameter(0).AsInteger())));
    }

private:
    void CheckParameters() const
    {
        const auto isNumber = [](const TExpressionPtr& parameter) { return parameter->ResultType() != String; };
        Require(function_.ParameterCount == 0 || (parameters_.size() == function_.ParameterCount &&
                                                  std::all_of(parameters_.begin(), parameters_.end(), isNumber)));
    }
    double Apply() const
    {
        CheckParameters();
        const auto argument = [this](std::size_t i) {
            return i < function_.ParameterCount ? Parameter(i).AsFloat() : 0;
        };
        return CheckedFloat(function_.Apply(argument(0), argument(1)));
    }

    const TMathFunction& function_;
};

class TStringExpression : public TFunction
{
public:
    using TFunction::TFunction;

    TExpressionType ResultType() const override { return name_ == "POS" || name_ == "LENGTH" ? Integer : String; }
    std::string AsString() const override
    {
        if (ResultType() != String)
            return TExpression::AsString();
        if (name_ == "COPY")
            return Copy();
        return name_ == "UPPER" ? ShiftLetters('a', 'A') : ShiftLetters('A', 'a');
    }
    int AsInteger() const override
    {
        if (ResultType() != Integer)
            return TExpression::AsInteger();
        return name_ == "POS" ? Position() : int(OnlyArgument().size());
    }

private:
    std::string OnlyArgument() const
    {
        Require(parameters_.size() == 1);
        return Parameter(0).AsString();
    }
    // Accented letters stay as they are.
    std::string ShiftLetters(char fromA, char toA) const
    {
        std::string text = OnlyArgument();
        for (char& c : text)
            if (c >= fromA && c <= fromA + ('z' - 'a'))
                c = char(c - fromA + toA);
        return text;
    }
    std::string Copy() const
    {
        Require(parameters_.size() == 3 && Parameter(1).ResultType() >= Integer &&
                Parameter(2).ResultType() >= Integer);
        const std::string text = Parameter(0).AsString();
        const std::size_t start = std::max(Parameter(1).AsInteger(), 1) - 1;
        return text.substr(std::min(start, text.size()), std::max(Parameter(2).AsInteger(), 0));
    }
    int Position() const
    {
        Require(parameters_.size() == 2);
        const std::string part = Parameter(0).AsString();
        const std::size_t found = Parameter(1).AsString().find(part);
        return part.empty() || found == std::string::npos ? 0 : int(found) + 1;
    }
};

} // namespace

TExpressionPtr MakeStandardFunction(const std::string& name, TParameterList& parameters)
{
    constexpr std::pair<std::string_view, TExpressionType> casts[] = {
        {"STRING", String}, {"FLOAT", Float}, {"INTEGER", Integer}, {"BOOLEAN", Boolean}};

    if (name == "IF")
        return std::make_unique<TConditional>(name, std::move(parameters));
    for (const auto& [cast, type] : casts)
        if (name == cast)
            return std::make_unique<TTypeCast>(name, std::move(parameters), type);
    for (const TMathFunction& function : MathFunctions)
        if (name == function.Name)
            return std::make_unique<TMathExpression>(function, std::move(parameters));
    for (const std::string_view function : {"UPPER", "LOWER", "COPY", "POS", "LENGTH"})
        if (name == function)
            return std::make_unique<TStringExpression>(name, std::move(parameters));
    return nullptr;
}
