#pragma once

#include <string>

// The web pages the menu's screens open (the promo comics' page, the
// more-games entries). Their addresses are configuration strings, empty
// while a page is not defined: an empty link opens nothing. Every other
// address goes to the engine's openUrl, which opens only http and https
// addresses and logs the rest.

// Answers whether a browser launch was started.
bool openMenuLink(const std::string& url);

// What opens the pages (default Engine::openUrl); tests record instead.
using tMenuUrlOpener = bool (*)(const std::string& url);
void setMenuUrlOpener(tMenuUrlOpener opener);
