#include "coursedata/settings/Expressions.h"

#include "platform/core/Format.h"
#include "platform/core/Numbers.h"

#include <algorithm>
#include <cmath>
#include <limits>

using enum TExpressionType;

namespace {

const char* TypeName(TExpressionType type)
{
    constexpr const char* names[] = {"String", "Float", "Integer", "Boolean"};
    return names[int(type)];
}

[[noreturn]] void RefuseReading(const TExpression& node, const char* wanted)
{
    throw EExpression(Format("Cannot read %s as %s", TypeName(node.ResultType()), wanted));
}

bool Fits(TExpressionOperator op, TExpressionType type)
{
    switch (op) {
    case opNot:
    case opAnd:
    case opOr:
    case opXor:
        return type == Integer || type == Boolean;
    case opPlus:
        return type != Boolean;
    case opExp:
    case opMult:
    case opDivide:
    case opMinus:
        return type == Float || type == Integer;
    default:
        return type == Integer;
    }
}

TExpressionType OperatorResultType(TExpressionOperator op, TExpressionType operands)
{
    if (!Fits(op, operands))
        throw EExpression(Format("Operator %s incompatible with %s", OperatorName(op), TypeName(operands)));
    return op == opExp || op == opDivide ? Float : operands;
}

double ApplyToFloats(TExpressionOperator op, long double left, long double right)
{
    switch (op) {
    case opExp:
        return CheckedPower(double(left), double(right));
    case opMult:
        return CheckedFloat(left * right);
    case opDivide:
        if (right == 0)
            throw EMathError("Floating point division by zero");
        return CheckedFloat(left / right);
    default:
        return CheckedFloat(op == opPlus ? left + right : left - right);
    }
}

// In 64 bits nothing overflows; the caller keeps the lower 32.
std::int64_t ApplyToIntegers(TExpressionOperator op, std::int64_t left, std::int64_t right)
{
    constexpr int shiftMask = 31;
    switch (op) {
    case opMult:
        return left * right;
    case opDiv:
    case opMod:
        if (right == 0)
            throw EMathError("Division by zero");
        return op == opDiv ? left / right : left % right;
    case opShl:
        return std::uint32_t(left) << (right & shiftMask);
    case opShr:
        return std::uint32_t(left) >> (right & shiftMask);
    case opAnd:
        return left & right;
    case opOr:
        return left | right;
    case opXor:
        return left ^ right;
    default:
        return op == opPlus ? left + right : left - right;
    }
}

template <class T>
bool Relate(TExpressionOperator op, const T& left, const T& right)
{
    switch (op) {
    case opEq:
        return left == right;
    case opNEQ:
        return left != right;
    case opLT:
        return left < right;
    case opGT:
        return left > right;
    case opLTE:
        return left <= right;
    default:
        return left >= right;
    }
}

class TUnaryOp : public TExpression
{
public:
    TUnaryOp(TExpressionOperator op, TExpressionPtr operand)
        : op_(op), operand_(std::move(operand)), operandType_(operand_->ResultType())
    {}

    TExpressionType ResultType() const override { return OperatorResultType(op_, operandType_); }
    std::string AsString() const override
    {
        return ResultType() == String ? operand_->AsString() : TExpression::AsString();
    }
    double AsFloat() const override
    {
        if (ResultType() != Float)
            return TExpression::AsFloat();
        return op_ == opMinus ? -operand_->AsFloat() : operand_->AsFloat();
    }
    int AsInteger() const override
    {
        if (ResultType() != Integer)
            return TExpression::AsInteger();
        const std::int64_t value = operand_->AsInteger();
        return int(op_ == opNot ? ~value : op_ == opMinus ? -value : value);
    }
    bool AsBoolean() const override
    {
        return ResultType() == Boolean ? !operand_->AsBoolean() : TExpression::AsBoolean();
    }

private:
    TExpressionOperator op_;
    TExpressionPtr operand_;
    TExpressionType operandType_;
};

class TOperatorPair : public TExpression
{
public:
    TOperatorPair(TExpressionOperator op, TExpressionPtr left, TExpressionPtr right)
        : op_(op), left_(std::move(left)), right_(std::move(right))
    {}

protected:
    TExpressionType CommonType() const { return std::min(left_->ResultType(), right_->ResultType()); }

    TExpressionOperator op_;
    TExpressionPtr left_;
    TExpressionPtr right_;
};

class TBinaryOp : public TOperatorPair
{
public:
    using TOperatorPair::TOperatorPair;

    TExpressionType ResultType() const override { return OperatorResultType(op_, operandType_); }
    std::string AsString() const override
    {
        return ResultType() == String ? left_->AsString() + right_->AsString() : TExpression::AsString();
    }
    double AsFloat() const override
    {
        if (ResultType() == Float)
            return ApplyToFloats(op_, left_->AsFloat(), right_->AsFloat());
        return ResultType() == String ? 0 : TExpression::AsFloat();
    }
    int AsInteger() const override
    {
        if (ResultType() == Integer)
            return int(ApplyToIntegers(op_, left_->AsInteger(), right_->AsInteger()));
        return ResultType() == Float ? 0 : TExpression::AsInteger();
    }
    bool AsBoolean() const override
    {
        if (ResultType() != Boolean)
            return TExpression::AsBoolean();
        const bool left = left_->AsBoolean();
        if (op_ == opXor)
            return left != right_->AsBoolean();
        return op_ == opAnd ? left && right_->AsBoolean() : left || right_->AsBoolean();
    }

private:
    TExpressionType operandType_ = CommonType();
};

class TRelationalOp : public TOperatorPair
{
public:
    using TOperatorPair::TOperatorPair;

    TExpressionType ResultType() const override { return Boolean; }
    bool AsBoolean() const override
    {
        switch (CommonType()) {
        case String:
            return Relate(op_, left_->AsString(), right_->AsString());
        case Float:
            return Relate(op_, left_->AsFloat(), right_->AsFloat());
        case Integer:
            return Relate(op_, left_->AsInteger(), right_->AsInteger());
        default:
            if (op_ != opEq && op_ != opNEQ)
                throw EExpression(Format("cannot apply %s to boolean operands", OperatorName(op_)));
            return Relate(op_, left_->AsBoolean(), right_->AsBoolean());
        }
    }
};

} // namespace

const char* OperatorName(TExpressionOperator op)
{
    constexpr const char* names[] = {"opNot", "opExp", "opMult", "opDivide", "opDiv", "opMod", "opAnd",
                                     "opShl", "opShr", "opPlus", "opMinus",  "opOr",  "opXor", "opEq",
                                     "opNEQ", "opLT",  "opGT",   "opLTE",    "opGTE"};
    return names[op];
}

std::string TExpression::AsString() const
{
    switch (ResultType()) {
    case Float:
        return FloatToStr(AsFloat()).toStdString();
    case Integer:
        return std::to_string(AsInteger());
    case Boolean:
        return AsBoolean() ? "TRUE" : "FALSE";
    default:
        RefuseReading(*this, "String");
    }
}

double TExpression::AsFloat() const
{
    if (ResultType() < Integer)
        RefuseReading(*this, "Float");
    return AsInteger();
}

int TExpression::AsInteger() const
{
    if (ResultType() != Boolean)
        RefuseReading(*this, "Integer");
    return AsBoolean();
}

bool TExpression::AsBoolean() const
{
    RefuseReading(*this, "boolean");
}

TExpressionPtr MakeUnaryOp(TExpressionOperator op, TExpressionPtr operand)
{
    if (op != opNot && op != opPlus && op != opMinus)
        throw EExpression(Format("%s is not simple unary operator", OperatorName(op)));
    return std::make_unique<TUnaryOp>(op, std::move(operand));
}

TExpressionPtr MakeBinaryOp(TExpressionOperator op, TExpressionPtr left, TExpressionPtr right)
{
    if (op == opNot)
        throw EExpression(Format("%s is not a simple binary operator", OperatorName(op)));
    if (op >= opEq)
        return std::make_unique<TRelationalOp>(op, std::move(left), std::move(right));
    return std::make_unique<TBinaryOp>(op, std::move(left), std::move(right));
}

double CheckedFloat(long double value)
{
    if (std::isnan(value))
        throw EMathError("Invalid floating point operation");
    if (std::abs(value) > std::numeric_limits<double>::max())
        throw EMathError("Floating point overflow");
    return double(value);
}

double CheckedPower(double base, double exponent)
{
    if (base <= 0)
        throw EMathError("Invalid floating point operation");
    return CheckedFloat(std::pow(static_cast<long double>(base), exponent));
}
