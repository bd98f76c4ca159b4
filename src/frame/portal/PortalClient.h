// The learning portal's interface: a login that opens a session, the upload of a learner's plan into it, and the
// address of the portal page. Every call goes to the portal's "/lmsutils/lmsapi" with the call named by "m".
// The login's address carries the password, so no address is logged or shown.
#pragma once

#include "platform/net/Http.h"

#include <QString>

#include <functional>

#include <string>
#include <string_view>

// Letters, digits and ! $ ' ( ) * - . @ _ stay; every other byte becomes "%" and two lower-case hex digits.
std::string UrlEncode(std::string_view text);
// The portal's base address and path, then "?" and the query.
QString PortalRequestUrl(const QString& query);

struct TPortalAnswer
{
    int Status = 0;
    std::string Text;
};

// One exchange; a raw body goes as bytes, otherwise textBody as a form. An answer of more than 4 MB is cut there, and
// one still coming ten seconds after it began is cut then. Without a raw body, no answer begun after 20 s is a
// time-out.
// Ctrl+Alt held down sends nothing and throws EAbort "Fake!". Throws EHttpError when no answer arrives.
TPortalAnswer PortalRequest(const QString& url, const std::string& verb, const std::string* rawBody,
                            const std::string& textBody = {});
// Never throws: a failure is status -1, with its message as the text.
TPortalAnswer PortalLogin(const QString& userName, const QString& password);
// Into the session of the last login (FrameState). Throws as PortalRequest.
TPortalAnswer PortalUpload(const std::string& data);
// The address of the portal page's archive for the query after "m=request&".
QString PortalPageUrl(const QString& query);
// The archive, with its date. Throws EHttpError, or EAbort once isCancelled says so. Any thread may ask.
THttpResponse PortalPageRequest(const QString& url, const std::function<bool()>& isCancelled = {});
