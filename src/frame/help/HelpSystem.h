// Help topics and the course's web pages are drawn by the browser module, which is loaded when first needed. Where
// it cannot be loaded, such as on a system that lacks its libraries, the Player runs on without them, and the learner
// is told so once.
#pragma once

class IWebView;
class QWidget;

// A view inside the parent; null where the browser module cannot be loaded.
IWebView* CreateHelpView(QWidget* parent);
// A view that fills the window's layout, closes the window when a page asks, and reports each page that it loads under
// the window's name; null where the browser module cannot be loaded.
IWebView* AddWindowView(QWidget& window, const char* name);
