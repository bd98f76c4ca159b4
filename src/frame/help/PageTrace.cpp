#include "frame/help/PageTrace.h"

#include "base/DebugIF.h"
#include "platform/browser/WebView.h"

namespace {

constexpr char CountPictures[] = "(function() { var shown = 0; for (var i = 0; i < document.images.length; ++i)"
                                 " if (document.images[i].complete && document.images[i].naturalWidth > 0) ++shown;"
                                 " return shown + ' of ' + document.images.length; })()";

} // namespace

void TracePageLoaded(const char* window, IWebView& view)
{
    if (!CheckPointProc)
        return;
    view.RunScript(CountPictures, [window, address = view.Url().toString()](const QVariant& pictures) {
        TracePoint(std::string(window) + " loaded " + address.toStdString() + " (pictures " +
                   pictures.toString().toStdString() + ")");
    });
}
