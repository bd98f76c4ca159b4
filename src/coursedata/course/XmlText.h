// How attribute values of course structures and plans are encoded: UTF-16 text becomes 8-bit text with character
// references, and 8-bit text is escaped for its place between quotes. Each pair of functions undoes itself.
#pragma once

#include <QString>

#include <string>
#include <string_view>

// Characters from U+0080 up become references such as "&#x00E9;".
std::string EncodeXmlText(const QString& text);
// What only looks like a reference stays as it is.
QString DecodeXmlText(std::string_view text);

// Character references pass through both unchanged.
std::string EscapeXmlText(std::string_view text);
std::string UnescapeXmlText(std::string_view text);

// Between a value and its bytes in a UTF-8 document. What code page 1252 lacks is read as a character reference.
std::string XmlValueToUtf8(std::string_view value);
std::string XmlValueFromUtf8(std::string_view bytes);
