// The "assets" folder beside the executable, and the size rules of the fonts and the logo.
#pragma once

#include <string>
#include <string_view>
#include <vector>

// The executable's folder followed by "assets\" and the file name.
std::wstring assetPathW(std::wstring_view fileName);
std::string assetPathA(std::string_view fileName);
// True when the path names an existing file (not a folder).
bool isExistingFile(const std::string& path);

// The font file for a face: the system font when present, else the asset font, else empty (the
// library's built-in font is used then).
std::string chooseFontFile(bool bold);

// floor(size * scale + 0.5): 15 at scale 1.5 gives 23.
float fontPixelSize(float size, float scale);

// The logo is decoded at twice the height the title bar draws it (38 px), so it is sampled down sharply.
int logoMaxEdge(float scale);

struct ImageSize {
    int width = 0;
    int height = 0;
};
// The decode size of an image: scaled so that its longer side is maxEdge when it exceeds it, each side
// at least 1; unchanged when it already fits, when a side is 0 or when maxEdge is not positive.
ImageSize logoDecodeSize(ImageSize source, int maxEdge);

// Decodes an image file to straight-alpha RGBA8 at logoDecodeSize (WIC on Windows). False on any failure.
bool decodeImageFile(const std::wstring& path, int maxEdge, std::vector<unsigned char>& rgba, ImageSize& size);
