#pragma once

#include <string>

// The victory dialog's share text: a localised body from the layout with
// placeholders for, in this order, the mission number, the world title, the
// mission score and the world score. The body is data, never a format
// string handed to printf: its conversions must be exactly "%d" (or "%i"),
// "%s" (or "%ls"), "%d", "%d" in that order, "%%" standing for a percent
// sign; anything else logs "(EE)" and the body is shown as plain text. The
// text is cut at the body's length plus 100 characters.
//
// Answers whether the body was filled in.
bool formatShareMessage(const std::wstring& body, int missionNumber, const std::wstring& worldTitle,
                        int missionScore, int worldScore, std::wstring& out);
