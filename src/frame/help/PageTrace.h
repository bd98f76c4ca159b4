// A check point for each page that a window of the frame has loaded, with how many of its pictures it shows.
#pragma once

class IWebView;

void TracePageLoaded(const char* window, IWebView& view);
