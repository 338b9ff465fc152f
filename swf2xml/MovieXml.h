#pragma once
// The XML document of a whole movie: the Movie element with every tag of the movie as its
// children. A large movie's tags are written on several threads, one piece of text per run of
// tags; the console and the editor both write their documents through these calls.

#include <string>
#include <string_view>
#include <vector>

#include "Swf2Xml.h"
#include "SwfMovie.h"

namespace xml2swf {

// The elements of the tags, each beginning with a line break and indented at level + 1,
// between the texts start and end, as pieces whose concatenation in order is the document.
// The first piece begins with start and the last ends with end. The error thrown is the one
// of the earliest tag that fails, as when the tags are written in order. Progress runs from
// 0 to 1 over the tags and is reported on the calling thread only.
void WriteTagsXmlPieces(IProgressReporter* reporter, int level, Swf2XmlContext& ctx, std::vector<std::string>& pieces,
                        const libswf::SwfTagList::Tags& tags, std::string_view start, std::string_view end);

// The Movie start tag with the movie's header as attributes (width and height in pixels, the
// frame rate as the dialect writes a float), indented at level, without a declaration.
std::string MakeMovieStartTag(const libswf::SwfMovieSafe& movie, int level);
// A line break, the indentation of level and the Movie end tag.
std::string MakeMovieEndTag(int level);

// The XML declaration and the Movie element with every tag of the movie, as pieces.
void WriteMovieXmlPieces(IProgressReporter* reporter, int level, Swf2XmlContext& ctx, std::vector<std::string>& pieces,
                         const libswf::SwfMovieSafe& movie);
// The same text in one string.
void WriteMovieXml(IProgressReporter* reporter, int level, Swf2XmlContext& ctx, std::string& output,
                   const libswf::SwfMovieSafe& movie);
// Joins pieces into output (copied on several threads when there are several); each piece is
// freed once copied.
void JoinXmlPieces(std::vector<std::string>& pieces, std::string& output);

} // namespace xml2swf
