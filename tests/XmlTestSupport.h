#pragma once
// Helpers for tests of the XML side: one tag's XML, a tag read from XML, and a movie taken
// through XML and back.

#include <memory>
#include <string>

#include "Swf2Xml.h"
#include "TestSupport.h"
#include "Xml2Swf.h"

namespace qorvtest {

// The element of one tag written at the given depth.
std::string Xml(const libswf::SwfTag& tag, int depth = 0);
// The tag of the document's first element; null when it reads as none.
libswf::SwfTagPtr Tag(const std::string& text);
// The tag of the document's first element as its class; fails the test when it has another.
template <class T>
std::shared_ptr<T> TagAs(const std::string& text)
{
    auto tag = std::dynamic_pointer_cast<T>(Tag(text));
    EXPECT_TRUE(tag) << "not read as the expected class";
    return tag;
}
// Loads the movie, writes each tag as XML under a Movie root, reads that text back and saves
// the movie read (uncompressed); also gives the XML text.
Bytes ThroughXml(const Bytes& movie, std::string* xmlOut = nullptr);
// An uncompressed movie of the given version holding the tags and an End tag.
Bytes MovieOf(uint8_t version, std::initializer_list<libswf::SwfTagPtr> tags);

} // namespace qorvtest
