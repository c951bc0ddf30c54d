// The "assets" folder beside the executable, and the size rules of the fonts and the logo.
#pragma once

#include <string>
#include <string_view>
#include <vector>

// The executable's folder followed by "assets\" and the file name, in UTF-16 and in UTF-8; empty when the
// executable's own path cannot be had.
std::wstring assetPathW(std::wstring_view fileName);
std::string assetPathUtf8(std::string_view fileName);
// True when the UTF-8 path names an existing file (not a folder).
bool isExistingFile(const std::string& path);
// The whole file at the UTF-8 path, opened by its UTF-16 name: the program may stand in any folder, and a
// user's folder under winget's packages carries the user's name, which the ANSI code page may not spell.
// False, with `bytes` empty, when it cannot be read or is longer than maxBytes.
bool readAssetFile(const std::string& path, std::string& bytes, size_t maxBytes);

// The font file for a face: the system font when present, else the asset font (only when `assetsTrusted`),
// else empty (the library's built-in font is used then).
std::string chooseFontFile(bool bold, bool assetsTrusted = true);

// The bytes hold a whole TrueType or OpenType font as far as the atlas's reader goes: the table directory and
// every table it lists lie inside them, and the tables the reader needs are there at their least sizes. A
// file cut short, or something else under a font's name, is not read at all: the reader trusts the offsets.
bool fontDataLooksWhole(const unsigned char* data, size_t size);

// floor(size * scale + 0.5): 15 at scale 1.5 gives 23.
float fontPixelSize(float size, float scale);

// The height the title bar draws the logo at: floor(38 * scale + 0.5) pixels. The logo is decoded at exactly
// that height, so each texel lands on one pixel and the texture needs no smaller levels.
int logoDrawnHeight(float scale);

struct ImageSize {
    int width = 0;
    int height = 0;
};
// The decode size of an image: scaled so that its height is `height` when it is taller, the width in
// proportion (at least 1); unchanged when it is not taller, when a side is 0 or when `height` is not
// positive.
ImageSize logoDecodeSize(ImageSize source, int height);

// An image decoded to straight-alpha RGBA8, rows packed (width * 4 bytes each); empty when there is none.
struct DecodedImage {
    std::vector<unsigned char> rgba;
    ImageSize size;
};

// Decodes an image file to straight-alpha RGBA8 at logoDecodeSize (WIC on Windows). False on any failure.
bool decodeImageFile(const std::wstring& path, int height, std::vector<unsigned char>& rgba, ImageSize& size);
// The logo from the assets folder at the title bar's height for this scale; empty when it cannot be read.
// Safe on any thread: it enters a COM apartment of its own for the decode.
DecodedImage decodeLogo(float scale);
