// Internal to the writer: base64 laid out in lines, encoded straight into an output string.
#pragma once

#include <cstddef>
#include <string>

namespace xml2swf {

// Appends exactly what FormatBase64Block(Base64Encode(data, n), depth) gives and returns
// the number of characters appended (0 for no bytes).
size_t AppendBase64Block(std::string& out, const unsigned char* data, size_t n, int depth);

} // namespace xml2swf
