// What the browser module exports to the program that loads it. Both sides are built together, so C++ types cross.
#pragma once

#include "platform/browser/WebView.h"

#include <utility>
#include <vector>

using TWebSchemes = std::vector<std::pair<QByteArray, TSchemeHandler>>;

extern "C" {
// Once, before the first view: the schemes must be known before the profile exists.
using TBrowserStart = void(const TWebSchemes& schemes);
using TBrowserCreateView = IWebView*(QWidget* parent);
}
