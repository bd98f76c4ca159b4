// The root of our exceptions, and the general ones. A message is plain text meant for a message box.
// A new class is two lines: `struct EMine : Exception { using Exception::Exception; };`.
#pragma once

#include <QString>

#include <exception>
#include <string>

class Exception : public std::exception
{
public:
    explicit Exception(QString message);

    const QString& Message() const { return message_; }
    const char* what() const noexcept override { return utf8_.c_str(); }

private:
    QString message_;
    std::string utf8_;
};

// Ends the current action without a message.
struct EAbort : Exception
{
    explicit EAbort(QString message = "Operation aborted") : Exception(std::move(message)) {}
};

struct EConvertError : Exception
{
    using Exception::Exception;
};
struct EVariantError : Exception
{
    using Exception::Exception;
};
struct EListError : Exception
{
    using Exception::Exception;
};
struct ERangeError : Exception
{
    using Exception::Exception;
};
struct EInvalidOperation : Exception
{
    using Exception::Exception;
};
struct EStreamError : Exception
{
    using Exception::Exception;
};
struct EFOpenError : EStreamError
{
    using EStreamError::EStreamError;
};
struct EFCreateError : EStreamError
{
    using EStreamError::EStreamError;
};
struct EReadError : EStreamError
{
    using EStreamError::EStreamError;
};
struct EWriteError : EStreamError
{
    using EStreamError::EStreamError;
};

// The message of any exception, ours or not.
QString MessageOf(const std::exception& error);

// The system's text for an errno value.
QString SysErrorMessage(int code);
