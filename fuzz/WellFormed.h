#pragma once
// The check every harness makes of each XML text the writer gives: it must be XML that any
// reader takes, whatever the movie's strings hold.

#include <string_view>

#include "TextCodecs.h"

namespace fuzzsupport {

// Well-formed UTF-8 of XML characters only (no NUL, no other control byte than TAB, LF and
// CR, no surrogate, U+FFFE or U+FFFF).
inline bool IsWellFormedWriterText(std::string_view text) { return xml2swf::IsXmlCharacterText(text); }

} // namespace fuzzsupport
