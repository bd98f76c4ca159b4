#include "coursedata/container/BagErrors.h"

#include "platform/core/Format.h"
#include "platform/net/Http.h"

namespace {

const char* OperationName(EHttpError::Stage stage)
{
    switch (stage) {
    case EHttpError::Stage::Address:
        return "InternetCrackUrl";
    case EHttpError::Stage::Send:
        return "HttpSendRequest";
    case EHttpError::Stage::Receive:
        break;
    }
    return "InternetReadFile";
}

} // namespace

EWinInetBaggage::EWinInetBaggage(const QString& operation, const QString& cause, int code)
    : Exception(Format("%s: %s (%d)!", operation, cause, code)), ErrorCode(code)
{}

EWinInetBaggage::EWinInetBaggage(const EHttpError& error)
    : EWinInetBaggage(OperationName(error.FailedStage), error.Message(), error.Code)
{
    IsTransferFailure = true;
    AnswerStatus = error.AnswerStatus;
    AnswerStatusText = error.AnswerStatusText;
}
