/*
 * Builds the Movie start and end tags as UTF-8 and as UTF-16 text. It also provides the two
 * converter ends: one appends the written XML to a QString, and the other fills a header and a tag
 * vector from parsed XML. In the writer end, the header text comes first, then each tag's XML
 * through Write, and the footer last.
 */
#include "ConversionTargets.h"

#include "Document.h"
#include "TextCodecs.h"

namespace qorv {

std::string MakeMovieHeaderUtf8(int version, int width, int height, float frameRate, bool compressed)
{
    // Example: version 8, 550 by 400, frame rate 29.97, compressed gives <Movie SwfVersion="8"
    // Width="550" Height="400" FrameRate="29.97" IsCompressed="true">.
    std::string text = "<Movie SwfVersion=\"";
    xml2swf::AppendInt(text, version);
    text += "\" Width=\"";
    xml2swf::AppendInt(text, width);
    text += "\" Height=\"";
    xml2swf::AppendInt(text, height);
    text += "\" FrameRate=\"";
    xml2swf::AppendFloat(text, frameRate);
    text += compressed ? "\" IsCompressed=\"true\">" : "\" IsCompressed=\"false\">";
    return text;
}

QString MakeMovieHeader(int version, int width, int height, float frameRate, bool compressed)
{
    return QString::fromStdString(MakeMovieHeaderUtf8(version, width, height, frameRate, compressed));
}

std::string MakeMovieFooterUtf8() { return "\n</Movie>"; }
QString MakeMovieFooter() { return QStringLiteral("\n</Movie>"); }

bool ReplaceAll(int start, QString& text, QStringView pattern, QStringView replacement)
{
    // An empty pattern would match at every position and never end the loop, so it is refused
    // here.
    if (pattern.isEmpty() || start < 0 || start > text.size())
        return false;
    qsizetype at = text.indexOf(pattern, start);
    while (at >= 0) {
        text.replace(at, pattern.size(), replacement.toString());
        // The search resumes after the inserted replacement. A replacement that contains the
        // pattern, such as "a" to "aa", is therefore not scanned again, and the loop ends.
        at = text.indexOf(pattern, at + replacement.size());
    }
    return true;
}

Swf2XmlConversionTarget::~Swf2XmlConversionTarget()
{
    // With a null output there is nothing to finish, so no footer is written.
    if (output_)
        output_->append(MakeMovieFooter());
}

void Swf2XmlConversionTarget::Write(const std::string& text)
{
    output_->append(QString::fromUtf8(text.data(), qsizetype(text.size())));
}

void Xml2SwfConvertionTarget::SetHeader(int32_t version, int32_t width, int32_t height, float frameRate,
                                        bool compressed)
{
    header_->version = version;
    header_->width = width;
    header_->height = height;
    header_->frameRate = frameRate;
    header_->compressed = compressed;
}

void Xml2SwfConvertionTarget::AddTag(const libswf::SwfTagPtr& tag)
{
    // The wrapper is built before the lock is taken, so the lock covers only the push.
    auto wrapper = std::make_shared<SwfTagWrapper>(tag);
    std::lock_guard<std::mutex> lock(*tagMutex_);
    tags_->push_back(std::move(wrapper));
}

} // namespace qorv
