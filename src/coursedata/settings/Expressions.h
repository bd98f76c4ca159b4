// The nodes of a parsed expression. A node has one of four types and can be read as its own type or a wider one;
// any other reading throws EExpression.
#pragma once

#include "platform/core/Exceptions.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct EExpression : Exception
{
    using Exception::Exception;
};
// A division by zero, an overflow, or an argument outside a function's domain.
struct EMathError : Exception
{
    using Exception::Exception;
};

// The common type of two operands is the one that comes first.
enum class TExpressionType : std::uint8_t
{
    String,
    Float,
    Integer,
    Boolean
};

enum TExpressionOperator : std::uint8_t
{
    opNot,
    opExp,
    opMult,
    opDivide,
    opDiv,
    opMod,
    opAnd,
    opShl,
    opShr,
    opPlus,
    opMinus,
    opOr,
    opXor,
    opEq,
    opNEQ,
    opLT,
    opGT,
    opLTE,
    opGTE
};

// "opMult", for messages.
const char* OperatorName(TExpressionOperator op);

class TExpression
{
public:
    virtual ~TExpression() = default;

    virtual std::string AsString() const;
    virtual double AsFloat() const;
    virtual int AsInteger() const;
    virtual bool AsBoolean() const;
    virtual TExpressionType ResultType() const = 0;
};

using TExpressionPtr = std::unique_ptr<TExpression>;
using TParameterList = std::vector<TExpressionPtr>;

class TStringLiteral : public TExpression
{
public:
    explicit TStringLiteral(std::string value) : value_(std::move(value)) {}
    std::string AsString() const override { return value_; }
    TExpressionType ResultType() const override { return TExpressionType::String; }

private:
    std::string value_;
};

class TFloatLiteral : public TExpression
{
public:
    explicit TFloatLiteral(double value) : value_(value) {}
    double AsFloat() const override { return value_; }
    TExpressionType ResultType() const override { return TExpressionType::Float; }

private:
    double value_;
};

class TIntegerLiteral : public TExpression
{
public:
    explicit TIntegerLiteral(int value) : value_(value) {}
    int AsInteger() const override { return value_; }
    TExpressionType ResultType() const override { return TExpressionType::Integer; }

private:
    int value_;
};

class TBooleanLiteral : public TExpression
{
public:
    explicit TBooleanLiteral(bool value) : value_(value) {}
    bool AsBoolean() const override { return value_; }
    TExpressionType ResultType() const override { return TExpressionType::Boolean; }

private:
    bool value_;
};

// For opNot, opPlus and opMinus.
TExpressionPtr MakeUnaryOp(TExpressionOperator op, TExpressionPtr operand);
// For every operator but opNot.
TExpressionPtr MakeBinaryOp(TExpressionOperator op, TExpressionPtr left, TExpressionPtr right);
// For a name in capitals. Null, with the parameters left alone, when there is no such function.
TExpressionPtr MakeStandardFunction(const std::string& name, TParameterList& parameters);

// These throw EMathError in place of giving infinity or "not a number".
double CheckedFloat(long double value);
double CheckedPower(double base, double exponent);
