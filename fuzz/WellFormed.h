#pragma once
// The check every harness makes of each XML text the writer gives: it must be well-formed XML
// (UTF-8 of the characters XML allows, among the rest), whatever the movie's strings hold.

#include <string_view>

#include "XmlWellFormed.h"

namespace fuzzsupport {

inline bool IsWellFormedWriterText(std::string_view text)
{
    xml2swf::XmlErrorInfo error;
    return xml2swf::CheckWellFormedXml(text.data(), text.size(), error);
}

} // namespace fuzzsupport
