// The "bag:" addresses through which the browser shows pages and pictures of the course's containers. An address
// reads "bag:/" and the item's name, so that the page's relative links resolve, and may end in "#" and a fragment.
#pragma once

#include "platform/browser/WebView.h"

// Only items that an open container holds are served: never a file on disk, nor another address.
std::optional<TWebResource> ServeBagItem(const QUrl& url);
// Before the first page is shown.
void RegisterBagProtocol();

// A name, optionally followed by "#" and a fragment.
QUrl BagAddress(const QString& document);
bool IsBagAddress(const QUrl& url);
